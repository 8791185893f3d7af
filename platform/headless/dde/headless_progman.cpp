/*
 * Plays a DDE server whose acknowledgements a test can delay. Acknowledge either posts an answer
 * at once or stores it in held_; AnswerHeld later posts what is stored, while Vanish only frees
 * its blocks.
 */
#include "platform/headless/dde/headless_progman.h"

#include <utility>

HeadlessProgman::Server::Server(DdeExchange& exchange, HeadlessMessageQueue& queue,
                                HeadlessProgman& owner)
    : DdeServer(exchange, queue, owner, kService, kService, "Program Manager"), owner_(owner) {}

void HeadlessProgman::Server::Acknowledge(WindowHandle client, bool accepted, uint16_t block) {
    if (owner_.holding_) {
        owner_.held_.push_back(Ack{client, accepted, block});
    } else {
        PostAck(client, accepted, block);
    }
}

HeadlessProgman::HeadlessProgman(DdeExchange& exchange, HeadlessMessagePump& pump)
    : server_(exchange, queue_, *this) {
    pump.AddQueue(queue_, server_);
}

bool HeadlessProgman::Execute(std::string_view commands) {
    // Recorded before the refusal check, so refused texts are in Commands too. A refusal needs the
    // exact text.
    commands_.emplace_back(commands);
    return refused_.count(commands_.back()) == 0;
}

void HeadlessProgman::AnswerHeld() {
    holding_ = false;
    // held_ is emptied before the first post, so no acknowledgement can be answered twice.
    for (const Ack& ack : std::exchange(held_, {})) {
        server_.Answer(ack);
    }
}

void HeadlessProgman::Vanish() {
    server_.DestroyWindow();
    for (const Ack& ack : std::exchange(held_, {})) {
        server_.Free(ack.Block);
    }
}
