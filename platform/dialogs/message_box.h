// Message boxes and the warning beep.
#pragma once

#include <string_view>

#include "platform/window/owner_window.h"

// Style bits, as callers of the message box know them.
enum MessageBoxStyle : unsigned {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_YESNO = 0x0004,
    MB_ICONHAND = 0x0010,         // stop sign
    MB_ICONSTOP = MB_ICONHAND,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONASTERISK = 0x0040,     // information
    MB_ICONINFORMATION = MB_ICONASTERISK,
};

// Results.
enum MessageBoxResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows a modal box owned by `owner` (null: none; a backend may still
    // place it over a window of its own); returns the button that closed
    // it. An owner is disabled while the box shows.
    virtual int Show(OwnerWindow* owner, std::string_view text, std::string_view caption,
                     unsigned style) = 0;
    int Show(std::string_view text, std::string_view caption, unsigned style) {
        return Show(nullptr, text, caption, style);
    }
    // The sound that goes with an icon style.
    virtual void Beep(unsigned style) = 0;
};
