// The system clipboard, with the semantics of the 8-bit text format: text
// without NUL bytes whose lines end in CR LF. Backends convert line ends at
// their boundary (a lone LF becomes CR LF coming in, CR LF becomes LF going
// out), so logic only ever sees CR LF.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class Clipboard {
public:
    virtual ~Clipboard() = default;

    // True when the clipboard holds text. Needs no Open.
    virtual bool HasText() = 0;
    // Takes the clipboard for this program; false when that is refused.
    // Every successful Open is paired with one Close.
    virtual bool Open() = 0;
    // While open: the text, or nullopt when no text data can be had.
    virtual std::optional<std::string> GetText() = 0;
    // While open: empties the clipboard and gives it `text`.
    virtual void SetText(std::string_view text) = 0;
    virtual void Close() = 0;
};
