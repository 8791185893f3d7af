/*
 * Keeps posted messages first in, first out; Drain is built on Take.
 */
#include "platform/headless/window/headless_message_queue.h"

void HeadlessMessageQueue::Post(unsigned message, uint16_t wordParam, int32_t longParam) {
    queue_.push_back(PostedMessage{message, wordParam, longParam});
}

std::optional<PostedMessage> HeadlessMessageQueue::Take() {
    if (queue_.empty()) {
        return std::nullopt;
    }
    PostedMessage m = queue_.front();
    queue_.pop_front();
    return m;
}

size_t HeadlessMessageQueue::Drain(MessageHandler& handler) {
    size_t handled = 0;
    // Each message leaves the queue before its handler runs, so the handler may post more; one
    // that posts every time keeps this loop going.
    while (std::optional<PostedMessage> m = Take()) {
        handler.HandleMessage(*m);
        ++handled;
    }
    return handled;
}
