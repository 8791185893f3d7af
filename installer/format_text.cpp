/*
 * Fills %s, %u, %i and %d, with an optional l, from a list of typed arguments taken in order. The
 * window and item helpers use the text already on display as the format, so a second call finds
 * the conversions gone.
 */
#include "installer/format_text.h"

#include <vector>

#include "platform/text.h"

std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args,
                       size_t limit) {
    std::string out;
    const FormatArg* next = args.begin();
    auto take = [&]() -> const FormatArg* { return next != args.end() ? next++ : nullptr; };
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        size_t j = i + 1;
        if (format[j] == '%') {
            out += '%';
            i = j;
            continue;
        }
        const bool wide = format[j] == 'l';
        if (wide) {
            ++j;
        }
        const char conv = j < format.size() ? format[j] : '\0';
        if (conv != 's' && conv != 'u' && conv != 'i' && conv != 'd') {
            // Only the percent sign is added here; the characters after it go through the loop as
            // ordinary text.
            out += format[i];  // not a conversion of ours: kept as written
            continue;
        }
        const FormatArg* arg = take();
        i = j;
        // A missing argument or one of the wrong kind prints nothing, but a wrong one is still
        // used up.
        if (arg == nullptr || arg->IsText != (conv == 's')) {
            continue;
        }
        if (conv == 's') {
            out += arg->Text;
        } else if (conv == 'u') {
            // Without l the number is cut to 16 bits: 65537 prints as 1 for %u, and 40000 as
            // -25536 for %i.
            out += wide ? std::to_string(static_cast<uint32_t>(arg->Number))
                        : std::to_string(static_cast<uint16_t>(arg->Number));
        } else {
            out += wide ? std::to_string(static_cast<int32_t>(arg->Number))
                        : std::to_string(static_cast<int16_t>(arg->Number));
        }
    }
    return Bounded(out, limit);
}

bool FormatWindowText(DialogControls& window, size_t extra, std::initializer_list<FormatArg> args) {
    const std::string format = window.GetCaption();
    window.SetCaption(FormatText(format, args, format.size() + extra));
    return true;
}

bool FormatItemText(DialogControls& dialog, int id, size_t extra,
                    std::initializer_list<FormatArg> args) {
    const std::string format = dialog.GetText(id);
    dialog.SetText(id, FormatText(format, args, format.size() + extra));
    return true;
}
