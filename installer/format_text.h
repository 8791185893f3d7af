// The window-text formatter of the installer: the wvsprintf subset its
// templates use, with the output bounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/dialogs/dialog_host.h"

// One argument: a text (%s) or a number (the conversions below).
struct FormatArg {
    FormatArg(std::string_view text) : IsText(true), Text(text) {}  // NOLINT: implicit by design
    FormatArg(const char* text) : IsText(true), Text(text) {}       // NOLINT
    FormatArg(int64_t number) : Number(number) {}                   // NOLINT
    FormatArg(int32_t number) : Number(number) {}                   // NOLINT
    FormatArg(uint32_t number) : Number(number) {}                  // NOLINT
    bool IsText = false;
    std::string_view Text;
    int64_t Number = 0;
};

// `format` with its conversions replaced by the arguments in order: %s a
// text, %u and %i (also %d) a 16-bit unsigned and signed number, %lu and %li
// (also %ld) 32-bit ones, %% a percent sign. A conversion whose argument is
// missing or of the other sort gives nothing; any other % sequence stays as
// written. The result is cut to `limit` bytes on a character boundary.
std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args,
                       size_t limit);

// The dialog's caption used as the format, `extra` the room the arguments
// may add; the caption is replaced by the result. Always true: memory is
// not a limit here.
bool FormatWindowText(DialogControls& window, size_t extra, std::initializer_list<FormatArg> args);
// The same on the text of control `id`.
bool FormatItemText(DialogControls& dialog, int id, size_t extra,
                    std::initializer_list<FormatArg> args);
