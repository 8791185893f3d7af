// The message pump on Qt: one pass of the event loop. A quit request stays
// set once made, and also ends every running event loop.
#pragma once

#include "platform/window/message_pump.h"

class QtMessagePump : public MessagePump {
  public:
    bool PumpMessages() override;
    void PostQuitMessage(int code) override;
    bool QuitRequested() const override { return quit_; }

  private:
    bool quit_ = false;
};
