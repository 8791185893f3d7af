/*
 * Answers DDE clients from one window and keeps the set of clients in conversation. Messages enter
 * at HandleMessage: an initiate adds its sender to the set, and an execute reaches the handler
 * only while its sender is in it. Each execute, accepted or refused, ends in Acknowledge. A
 * window_ of 0 marks a server whose window is gone.
 */
#include "platform/dde/dde_server.h"

#include <cstring>
#include <utility>

DdeServer::DdeServer(DdeExchange& exchange, MessagePoster& queue, DdeExecuteHandler& handler,
                     std::string service, std::string topic, std::string_view title)
    : exchange_(exchange),
      queue_(queue),
      handler_(handler),
      service_(std::move(service)),
      topic_(std::move(topic)) {
    window_ = exchange_.CreateWindow(title, true, *this, queue_);
}

DdeServer::~DdeServer() {
    DestroyWindow();
}

void DdeServer::DestroyWindow() {
    // The destructor may come here after an explicit call; the zeroed handle keeps the window from
    // being destroyed twice.
    if (window_ != 0) {
        exchange_.DestroyWindow(window_);
        window_ = 0;
    }
    clients_.clear();
}

void DdeServer::HandleMessage(const PostedMessage& message) {
    if (window_ == 0) {
        return;  // posted before the window went
    }
    const WindowHandle client = message.WordParam;
    switch (message.Message) {
        case WM_DDE_INITIATE:
            Initiate(client, message.LongParam);
            break;
        case WM_DDE_EXECUTE:
            Execute(client, HighWord(message.LongParam));
            break;
        case WM_DDE_TERMINATE:
            // A terminate is answered only if it ended a conversation. A client's reply to
            // TerminateAll finds the set already emptied, so the two sides do not answer each
            // other endlessly.
            if (clients_.erase(client) != 0) {
                exchange_.PostMessage(client, WM_DDE_TERMINATE, window_, 0);
            }
            break;
        default:
            break;
    }
}

void DdeServer::TerminateAll() {
    for (WindowHandle client : std::exchange(clients_, {})) {
        exchange_.PostMessage(client, WM_DDE_TERMINATE, window_, 0);
    }
}

bool DdeServer::Names(uint16_t atom, const std::string& name) const {
    // Find gives 0 for an unknown name, which cannot match here because atom 0 has already been
    // accepted.
    return atom == 0 || atom == exchange_.Atoms().Find(name);
}

void DdeServer::Initiate(WindowHandle client, int32_t atoms) {
    if (client == window_ || !exchange_.IsWindow(client) || !Names(LowWord(atoms), service_) ||
        !Names(HighWord(atoms), topic_)) {
        return;
    }
    clients_.insert(client);
    GlobalAtoms& table = exchange_.Atoms();
    const uint16_t application = table.Add(service_);
    const uint16_t topic = table.Add(topic_);
    // The client is already in the set while the send runs. If the send fails, nobody will delete
    // the two atoms, so both references and the conversation are undone here.
    if (!exchange_.SendMessage(client, WM_DDE_ACK, window_, MakeLong(application, topic))) {
        table.Delete(application);
        table.Delete(topic);
        clients_.erase(client);
    }
}

void DdeServer::Execute(WindowHandle client, uint16_t block) {
    bool accepted = false;
    if (clients_.count(client) != 0) {
        if (const DdeBlock* data = exchange_.Memory().Find(block); data != nullptr) {
            // The bound keeps the scan inside a block that holds no NUL.
            const size_t length = strnlen(data->Data(), data->Size());
            accepted = handler_.Execute(std::string_view(data->Data(), length));
        }
    }
    Acknowledge(client, accepted, block);
}

void DdeServer::Acknowledge(WindowHandle client, bool accepted, uint16_t block) {
    PostAck(client, accepted, block);
}

void DdeServer::PostAck(WindowHandle client, bool accepted, uint16_t block) {
    // Accepting block 5 gives the long parameter 0x00058000, and refusing it gives 0x00050000.
    const uint16_t status = accepted ? DDE_FACK : 0;
    if (window_ == 0 ||
        !exchange_.PostMessage(client, WM_DDE_ACK, window_, MakeLong(status, block))) {
        exchange_.Memory().Take(block);  // nobody to give it back to
    }
}
