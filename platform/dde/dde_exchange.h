// The windows of one program that hold DDE conversations with each other,
// the messages between them, and the atoms and shared blocks those messages
// carry: the part of the window system a conversation needs, in process.
//
// A sent message is handled before SendMessage returns (an initiate and its
// answers). A posted message goes into the receiving window's queue and is
// handled when that queue's loop runs (executes, acknowledgements,
// terminates), so whoever waits for one must pump. Single thread.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "platform/dde/dde_memory.h"
#include "platform/dde/dde_message.h"
#include "platform/dde/global_atoms.h"
#include "platform/window/message_poster.h"

class DdeExchange {
  public:
    // Makes a window. Messages sent to it go straight to `handler`; posted
    // ones go to `queue`, whose handler is expected to be `handler` too. A
    // top-level window receives broadcasts, a child window does not. Both
    // outlive the window. Answers its handle: never 0 nor HWND_BROADCAST,
    // and not one that another live window holds.
    WindowHandle CreateWindow(std::string_view title, bool topLevel, MessageHandler& handler,
                              MessagePoster& queue);
    // The window goes: nothing more is sent or posted to it. Messages
    // already in its queue stay there.
    void DestroyWindow(WindowHandle window);
    bool IsWindow(WindowHandle window) const;
    // "" for no window.
    std::string Title(WindowHandle window) const;
    int WindowCount() const { return static_cast<int>(windows_.size()); }

    // Handles the message in `to` now, or with HWND_BROADCAST in every
    // top-level window that exists when the call begins and still does when
    // its turn comes. False when `to` is no window.
    bool SendMessage(WindowHandle to, unsigned message, uint16_t wordParam, int32_t longParam);
    // Queues the message for `to`; false, and nothing queued, when `to` is
    // no window.
    bool PostMessage(WindowHandle to, unsigned message, uint16_t wordParam, int32_t longParam);

    GlobalAtoms& Atoms() { return atoms_; }
    DdeMemory& Memory() { return memory_; }

  private:
    struct Window {
        std::string Title;
        bool TopLevel = false;
        MessageHandler* Handler = nullptr;
        MessagePoster* Queue = nullptr;
    };

    std::map<WindowHandle, Window> windows_;
    WindowHandle next_ = 1;
    GlobalAtoms atoms_;
    DdeMemory memory_;
};
