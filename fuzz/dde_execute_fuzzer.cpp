// DDE execute texts: what parses prints back to a text that parses to the
// same commands, arguments hold no control characters, and every argument
// taken as a command line survives Exec quoting and file naming.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/command_words.h"
#include "platform/desktop/dde_execute.h"
#include "platform/desktop/desktop_entry_text.h"

namespace {

// The reading side of a desktop entry's Exec value, written from the rules
// alone: string escapes first, then quoted words and '%%'.
bool ReadExec(std::string_view value, std::vector<std::string>* words) {
    // The two layers are undone in separate passes, in this order. Four backslashes inside a
    // quoted word become two in this pass and one in the next.
    std::string line;
    line.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            line += value[i];
            continue;
        }
        // A backslash with nothing after it is malformed, as is one before a letter not listed
        // below.
        if (++i == value.size()) {
            return false;
        }
        switch (value[i]) {
            case 's':
                line += ' ';
                break;
            case 'n':
                line += '\n';
                break;
            case 't':
                line += '\t';
                break;
            case 'r':
                line += '\r';
                break;
            case '\\':
                line += '\\';
                break;
            default:
                return false;
        }
    }
    words->clear();
    size_t i = 0;
    std::string w;
    w.reserve(line.size());
    while (i < line.size()) {
        w.clear();
        if (line[i] == '"') {
            // Ends only at the closing quote, leaving i just past it, or fails when the line runs
            // out first.
            for (++i;; ++i) {
                if (i == line.size()) {
                    return false;
                }
                if (line[i] == '"') {
                    ++i;
                    break;
                }
                // The character after a backslash is taken as it is, so an escaped quote joins the
                // word instead of ending it.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    ++i;
                }
                w += line[i];
            }
        } else {
            while (i < line.size() && line[i] != ' ') {
                w += line[i++];
            }
        }
        std::string& unpercent = words->emplace_back();
        unpercent.reserve(w.size());
        for (size_t k = 0; k < w.size(); ++k) {
            unpercent += w[k];
            if (w[k] == '%') {
                // A doubled percent sign gives one: 50%% is read as 50%. The first is already
                // appended, so the second is just skipped.
                if (k + 1 == w.size() || w[k + 1] != '%') {
                    return false;  // a field code we never write
                }
                ++k;
            }
        }
        // A word must be followed by one space or the end of the line. Text right after a closing
        // quote fails, and a second space yields an empty word, which the caller's comparison then
        // sees.
        if (i < line.size() && line[i++] != ' ') {
            return false;
        }
    }
    return true;
}

// Writes commands in one fixed form, so a command open with arguments a and b becomes
// [open("a","b")], and one without arguments gets no parentheses.
std::string Print(const std::vector<DdeCommand>& commands) {
    std::string text;
    for (const auto& c : commands) {
        text += '[';
        text += c.Name;
        if (!c.Args.empty()) {
            text += '(';
            for (size_t i = 0; i < c.Args.size(); ++i) {
                const std::string& a = c.Args[i];
                if (i > 0) {
                    text += ',';
                }
                // An argument with a quote came unquoted and can go so again.
                const bool quote = a.find('"') == std::string::npos;
                if (quote) {
                    text += '"';
                }
                text += a;
                if (quote) {
                    text += '"';
                }
            }
            text += ')';
        }
        text += ']';
    }
    return text;
}

}  // namespace

// A trap ends the process, which the fuzzer records as a failing input. Text the parser rejects is
// a normal outcome and returns 0, provided that the status carries a message.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<DdeCommand> commands;
    if (const Status status = ParseDdeExecute(bytes, &commands); !status) {
        if (status.Message().empty()) {
            __builtin_trap();
        }
        return 0;
    }
    std::vector<DdeCommand> again;
    // The counts are compared first because the loop below indexes both lists with the same i.
    if (!ParseDdeExecute(Print(commands), &again) || again.size() != commands.size()) {
        __builtin_trap();
    }
    for (size_t i = 0; i < commands.size(); ++i) {
        if (again[i].Name != commands[i].Name || again[i].Args != commands[i].Args) {
            __builtin_trap();
        }
        for (const auto& a : commands[i].Args) {
            for (char c : a) {
                // Without the cast, bytes from 0x80 up would be negative where char is signed and
                // would count as control characters.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    __builtin_trap();
                }
            }
            const std::vector<std::string> words = SplitCommandWords(a);
            const std::string exec = ExecValue(words);
            std::vector<std::string> read;
            // The value has to stay on one line, since a desktop entry ends a value at the line
            // break. ReadExec must run before the comparison because it fills read.
            if (exec.find_first_of("\r\n") != std::string::npos || !ReadExec(exec, &read) ||
                read != words) {
                __builtin_trap();
            }
            const std::string part = FileNamePart(a);
            // Whatever the argument holds, even nothing, the name must have 1 to 49 characters,
            // all of them lowercase letters, digits or hyphens.
            if (part.empty() || part.size() > 49 ||
                part.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") !=
                    std::string::npos) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
