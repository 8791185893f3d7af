/*
 * Turns the text's line ends into LF, writes and flushes the box, then answers by the style's
 * button bits.
 */
#include "platform/headless/dialogs/stream_message_box.h"

#include <ostream>
#include <string>

int StreamMessageBox::Show(OwnerWindow*, std::string_view text, std::string_view caption,
                           unsigned style) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            shown += '\n';
            // A CR LF pair is one break: skipping its LF keeps an empty line from appearing.
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            shown += text[i];
        }
    }
    out_ << caption << ": " << shown << '\n';
    out_.flush();
    switch (style & 0x0Fu) {
        case MB_YESNO:
            return IDYES;
        default:
            return IDOK;
    }
}
