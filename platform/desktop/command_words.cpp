/*
 * Takes command lines and paths apart by their characters alone, without asking the file system.
 */
#include "platform/desktop/command_words.h"

std::vector<std::string> SplitCommandWords(std::string_view line) {
    std::vector<std::string> words;
    // Built in one buffer that no word outgrows; each word is copied out at
    // its own size.
    std::string word;
    word.reserve(line.size());
    bool inWord = false;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            // A quote by itself begins a word, which is how "" yields an empty one. Quotes in
            // mid-word do not split it: a" b"c gives the single word a bc.
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(std::move(word));
    }
    return words;
}

bool IsAbsoluteDosPath(std::string_view word) {
    if (word.size() < 3) {
        return false;
    }
    const char d = word[0];
    const bool letter = (d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z');
    return letter && word[1] == ':' && (word[2] == '\\' || word[2] == '/');
}

std::string ProgramTitle(std::string_view program) {
    std::string_view base = program;
    // The colon also separates, so C:APP.EXE gives APP.
    if (const size_t sep = base.find_last_of("\\/:"); sep != std::string_view::npos) {
        base.remove_prefix(sep + 1);
    }
    // A leading dot begins no extension: .profile stays whole, while A.B.C loses only .C.
    if (const size_t dot = base.rfind('.'); dot != std::string_view::npos && dot > 0) {
        base = base.substr(0, dot);
    }
    return std::string(base.empty() ? program : base);
}
