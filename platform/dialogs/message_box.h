// Message boxes and the warning beep.
#pragma once

#include <string_view>

// Style bits, as callers of the message box know them.
enum MessageBoxStyle : unsigned {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_YESNO = 0x0004,
    MB_ICONHAND = 0x0010,         // stop sign
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONASTERISK = 0x0040,     // information
};

// Results.
enum MessageBoxResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows a modal box; returns the button that closed it.
    virtual int Show(std::string_view text, std::string_view caption, unsigned style) = 0;
    // The sound that goes with an icon style.
    virtual void Beep(unsigned style) = 0;
};
