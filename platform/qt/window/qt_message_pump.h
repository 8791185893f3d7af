// The message pump on Qt: one pass of the event loop. A quit request stays
// set once made, and also ends every running event loop.
#pragma once

#include <chrono>

#include "platform/window/message_pump.h"

class QtMessagePump : public MessagePump {
  public:
    bool PumpMessages() override;
    // One pass at most every kBusyPace: a pass costs about a microsecond
    // even with nothing pending, and Qt 6 cannot tell cheaply whether
    // anything is.
    bool PumpWhileBusy() override;
    void PostQuitMessage(int code) override;
    bool QuitRequested() const override { return quit_; }

    static constexpr std::chrono::microseconds kBusyPace{1000};

  private:
    bool quit_ = false;
    std::chrono::steady_clock::time_point lastPass_{};
};
