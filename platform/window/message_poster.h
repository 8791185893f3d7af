// Posting to a window: the message is queued and handled after the poster
// has returned, in the order posted.
#pragma once

#include <cstdint>

// Message numbers every window knows.
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_USER = 0x0400;  // the first number of a window's own messages

struct PostedMessage {
    unsigned Message = 0;
    uint16_t WordParam = 0;
    int32_t LongParam = 0;
};

class MessagePoster {
public:
    virtual ~MessagePoster() = default;
    virtual void Post(unsigned message, uint16_t wordParam, int32_t longParam) = 0;
};

// The receiving side: what a backend's queue hands each posted message to.
class MessageHandler {
public:
    virtual ~MessageHandler() = default;
    virtual void HandleMessage(const PostedMessage& message) = 0;
};
