// The message pump without a display: each PumpMessages first runs what a
// test scripted for that pump (the user clicking Cancel in a dialog that is
// up, say), then drains the queues it was given.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/headless/window/headless_message_queue.h"
#include "platform/window/message_pump.h"

class HeadlessMessagePump : public MessagePump {
  public:
    // Messages posted to `queue` are handed to `handler` by PumpMessages.
    // Both outlive the pump.
    void AddQueue(HeadlessMessageQueue& queue, MessageHandler& handler);
    // Runs `action` during the `pump`th call of PumpMessages (1 is the
    // first), before the queues are drained. One action a pump; a later one
    // for the same pump replaces it.
    void At(int pump, std::function<void()> action);
    // Runs `action` during every call, after an action scripted with At.
    void EveryPump(std::function<void(int pump)> action) { every_ = std::move(action); }

    bool PumpMessages() override;
    void PostQuitMessage(int code) override;
    bool QuitRequested() const override { return quit_; }
    int QuitCode() const { return quitCode_; }
    // How many times PumpMessages was called.
    int Pumps() const { return pumps_; }

  private:
    struct Queue {
        HeadlessMessageQueue* Queue;
        MessageHandler* Handler;
    };
    std::vector<Queue> queues_;
    std::map<int, std::function<void()>> actions_;
    std::function<void(int)> every_;
    int pumps_ = 0;
    bool quit_ = false;
    int quitCode_ = 0;
};
