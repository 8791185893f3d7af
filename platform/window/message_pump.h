// The message pump of long operations: handles what is waiting for the
// program's windows (paints, clicks, posted messages) and comes back, so a
// copy loop or a wait keeps the screen and a Cancel button alive.
#pragma once

class MessagePump {
  public:
    virtual ~MessagePump() = default;
    // Handles every event and posted message waiting now, then returns true.
    // Returns false when a quit was requested (PostQuitMessage, now or
    // earlier): the request stays, so the outer loop still ends.
    virtual bool PumpMessages() = 0;
    // The pump of a loop that works between passes, such as a copy's
    // chunks: a pump whose pass costs time even with nothing waiting may
    // skip a pass that comes too soon after the last one (within a
    // millisecond, well below what a person or a screen can tell). Answers
    // as PumpMessages.
    virtual bool PumpWhileBusy() { return PumpMessages(); }
    // Asks the program's message loop to end with `code`. Every later
    // PumpMessages answers false.
    virtual void PostQuitMessage(int code) = 0;
    virtual bool QuitRequested() const = 0;
};
