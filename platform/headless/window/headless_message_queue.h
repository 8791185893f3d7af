// A window's queue of posted messages without a window: Post queues, and the
// owner (a test, the unattended driver) drains the queue into a handler.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "platform/window/message_poster.h"

class HeadlessMessageQueue : public MessagePoster {
  public:
    void Post(unsigned message, uint16_t wordParam, int32_t longParam) override;

    bool Empty() const { return queue_.empty(); }
    size_t Size() const { return queue_.size(); }
    // The messages not yet taken, oldest first.
    const std::deque<PostedMessage>& Pending() const { return queue_; }

    // Removes and answers the oldest message, or nullopt when none is queued.
    std::optional<PostedMessage> Take();
    // Hands every queued message to `handler`, oldest first, including those
    // that the handler posts meanwhile, until the queue is empty. Answers how
    // many were handled.
    size_t Drain(MessageHandler& handler);

  private:
    std::deque<PostedMessage> queue_;
};
