/*
 * Keeps the table of windows and delivers messages through it. CreateWindow files a handler and a
 * queue under a new handle; SendMessage calls the handler before it returns, while PostMessage
 * only adds to the queue. Both find the window by its handle at the time of the call.
 */
#include "platform/dde/dde_exchange.h"

#include <vector>

WindowHandle DdeExchange::CreateWindow(std::string_view title, bool topLevel,
                                       MessageHandler& handler, MessagePoster& queue) {
    // If the counter wraps round it can meet handles still in use, so it moves on past those and
    // the two reserved values. At least one handle must be free for this to end.
    while (next_ == 0 || next_ == HWND_BROADCAST || windows_.count(next_) != 0) {
        ++next_;
    }
    const WindowHandle handle = next_++;
    windows_[handle] = Window{std::string(title), topLevel, &handler, &queue};
    return handle;
}

void DdeExchange::DestroyWindow(WindowHandle window) {
    windows_.erase(window);
}

bool DdeExchange::IsWindow(WindowHandle window) const {
    return windows_.count(window) != 0;
}

std::string DdeExchange::Title(WindowHandle window) const {
    auto it = windows_.find(window);
    return it != windows_.end() ? it->second.Title : std::string();
}

bool DdeExchange::SendMessage(WindowHandle to, unsigned message, uint16_t wordParam,
                              int32_t longParam) {
    const PostedMessage m{message, wordParam, longParam};
    if (to != HWND_BROADCAST) {
        auto it = windows_.find(to);
        if (it == windows_.end()) {
            return false;
        }
        it->second.Handler->HandleMessage(m);
        return true;
    }
    // Handlers may make and destroy windows while the broadcast runs.
    std::vector<WindowHandle> targets;
    for (const auto& [handle, window] : windows_) {
        if (window.TopLevel) {
            targets.push_back(handle);
        }
    }
    for (WindowHandle handle : targets) {
        // Looked up again because a handler may erase entries, which would invalidate an iterator
        // held across the call.
        auto it = windows_.find(handle);
        if (it != windows_.end()) {
            it->second.Handler->HandleMessage(m);
        }
    }
    // True even when no top-level window was there to receive it.
    return true;
}

bool DdeExchange::PostMessage(WindowHandle to, unsigned message, uint16_t wordParam,
                              int32_t longParam) {
    auto it = windows_.find(to);
    if (it == windows_.end()) {
        return false;
    }
    it->second.Queue->Post(message, wordParam, longParam);
    return true;
}
