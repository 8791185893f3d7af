#include "platform/headless/window/headless_message_pump.h"

#include <utility>

void HeadlessMessagePump::AddQueue(HeadlessMessageQueue& queue, MessageHandler& handler) {
    queues_.push_back(Queue{&queue, &handler});
}

void HeadlessMessagePump::At(int pump, std::function<void()> action) {
    actions_[pump] = std::move(action);
}

bool HeadlessMessagePump::PumpMessages() {
    const int pump = ++pumps_;
    // A copy pumps before each 1024-byte chunk: with nothing scripted and
    // nothing queued this returns at once.
    if (auto it = actions_.empty() ? actions_.end() : actions_.find(pump); it != actions_.end()) {
        const std::function<void()> action = std::move(it->second);
        actions_.erase(it);
        action();
    }
    if (every_) {
        const std::function<void(int)> every = every_;  // may be replaced while it runs
        every(pump);
    }
    for (const Queue& q : queues_) {
        if (!q.Queue->Empty()) {
            q.Queue->Drain(*q.Handler);
        }
    }
    return !quit_;
}

void HeadlessMessagePump::PostQuitMessage(int code) {
    if (!quit_) {
        quit_ = true;
        quitCode_ = code;
    }
}
