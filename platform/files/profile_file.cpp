/*
 * Reads and edits INI text as a list of lines, each kept with its own line end, so that untouched
 * lines serialize byte for byte. Parse splits the bytes, and Get, Set and Remove scan the lines
 * with the same helpers for headers and keys, which keeps their idea of a section the same. The
 * two free functions join this to the disk: a read parses the file afresh on each call, while a
 * write holds a lock from before the read until the new file is in place.
 */
#include "platform/files/profile_file.h"

#include <filesystem>

#include "platform/files/atomic_file.h"
#include "platform/files/file_system.h"
#include "platform/files/profile_lock.h"
#include "platform/text.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}


// The line without a leading UTF-8 byte-order mark (only the first line of
// a file can have one).
std::string_view Content(std::string_view line, bool first) {
    // Without this a header on the first line would not begin with '[' and its section would go
    // unseen.
    if (first && line.substr(0, 3) == "\xEF\xBB\xBF") {
        line.remove_prefix(3);
    }
    return line;
}

// The section name when `line` is a section header.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    // Text after the first ']' is ignored: "[ a ] x" names section "a". A line with '[' but no ']'
    // is no header, and KeyName turns it away too, so it is kept as plain text.
    const size_t close = line.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return Trim(line.substr(1, close - 1));
}

// The key when `line` is a key=value line; `eq` gets the position of '='.
std::optional<std::string_view> KeyName(std::string_view line, size_t* eq) {
    const std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[') {
        return std::nullopt;
    }
    // The position is taken in `line`, not in the trimmed copy, so callers can cut their own text
    // with it: "  a = 1" gives key "a" and position 4.
    const size_t at = line.find('=');
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    *eq = at;
    return Trim(line.substr(0, at));
}

// CR, LF or NUL: bytes that would end the line early in this file or in a
// reader that takes the file as C strings.
bool HasLineBreak(std::string_view s) {
    // The length 3 is given because the literal holds a NUL, at which a plain C string would end.
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

ProfileText ProfileText::Parse(std::string_view bytes) {
    ProfileText p;
    size_t start = 0;
    // A line ends with CR LF, LF or a lone CR, as files from any system do.
    while (start < bytes.size()) {
        const size_t end = bytes.find_first_of("\r\n", start);
        Line line;
        if (end == std::string_view::npos) {
            line.Text = std::string(bytes.substr(start));
            start = bytes.size();
        } else {
            line.Text = std::string(bytes.substr(start, end - start));
            // The bounds test comes first because the CR may be the last byte. "a\r\nb" splits
            // into "a" with a two-byte end and, from position 3, "b" with none. Bytes that finish
            // with a line end add no empty line after it, so after Parse only the last line can
            // have an empty End.
            if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') {
                line.End = "\r\n";
            } else {
                line.End = bytes[end] == '\r' ? "\r" : "\n";
            }
            start = end + line.End.size();
        }
        p.lines_.push_back(std::move(line));
    }
    return p;
}

std::string ProfileText::Serialize() const {
    std::string out;
    for (const auto& l : lines_) {
        out += l.Text;
        out += l.End;
    }
    return out;
}

// Takes the first line end there is. The fallback serves a text with no lines or a single unended
// one.
std::string ProfileText::NewLineEnd() const {
    for (const auto& l : lines_) {
        if (!l.End.empty()) {
            return l.End;
        }
    }
    return "\r\n";
}

std::optional<std::string> ProfileText::Get(std::string_view section, std::string_view key) const {
    section = Trim(section);
    key = Trim(key);
    bool inSection = false;
    bool seen = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view text = Content(lines_[i].Text, i == 0);
        if (auto name = SectionName(text)) {
            if (inSection) {
                return std::nullopt;  // only the first such section counts
            }
            inSection = !seen && EqualNoCase(*name, section);
            seen = seen || inSection;
            continue;
        }
        size_t eq;
        if (inSection) {
            // KeyName sets `eq` only when it returns a key, so `eq` may be read only inside this
            // branch.
            if (auto k = KeyName(text, &eq); k && EqualNoCase(*k, key)) {
                std::string_view v = Trim(text.substr(eq + 1));
                // Quotes protect blanks at the ends: k=" x " reads as x with a blank on each side.
                // The size test keeps a lone quote from counting as both ends of a pair, and only
                // one pair goes, so ""x"" reads as "x".
                if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') &&
                    v.back() == v.front()) {
                    v = v.substr(1, v.size() - 2);
                }
                return std::string(v);
            }
        }
    }
    return std::nullopt;
}

bool ProfileText::Set(std::string_view section, std::string_view key, std::string_view value) {
    key = Trim(key);
    section = Trim(section);
    // All refusals come before the first change to lines_, so a false return leaves the text as it
    // was. The empty test must stay ahead of key.front(), which is undefined on an empty view.
    if (HasLineBreak(section) || section.find(']') != std::string_view::npos || HasLineBreak(key) ||
        key.empty() || key.find('=') != std::string_view::npos || key.front() == ';' ||
        key.front() == '[' || HasLineBreak(value)) {
        return false;
    }
    const std::string end = NewLineEnd();

    // Find the first section of that name and, in it, the key.
    size_t header = lines_.size();
    size_t lastContent = 0;  // last non-blank line of the section
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view text = Content(lines_[i].Text, i == 0);
        auto name = SectionName(text);
        // A `header` equal to lines_.size() means the section has not been found yet; lines before
        // it are only tested for being that header.
        if (header == lines_.size()) {
            if (name && EqualNoCase(*name, section)) {
                header = i;
                lastContent = i;
            }
            continue;
        }
        if (name) {
            // The section ends at the next header of whatever name, so a later section with the
            // same name is never searched or changed.
            break;
        }
        size_t eq;
        if (auto k = KeyName(text, &eq); k && EqualNoCase(*k, key)) {
            // Keep the line's own spelling up to the value; a leading byte
            // order mark cannot be here (the header came first).
            std::string& t = lines_[i].Text;
            size_t valueAt = eq + 1;
            // Steps over the blanks after '=' so that they stay: "name =  old" has '=' at 5 and
            // its value at 8, and becomes "name =  new". Everything from there on is replaced, old
            // quotes and trailing text included.
            while (valueAt < t.size() && (t[valueAt] == ' ' || t[valueAt] == '\t')) {
                ++valueAt;
            }
            t = t.substr(0, valueAt) + std::string(value);
            return true;
        }
        // Comment lines count as content. For "[a]", "x=1", "", "[b]" this ends at index 1, so a
        // new key goes in at index 2 and the blank line still parts the two sections.
        if (!Trim(text).empty()) {
            lastContent = i;
        }
    }

    std::string keyLine;
    keyLine.reserve(key.size() + value.size() + 1);
    keyLine.append(key).append(1, '=').append(value);
    Line entry{std::move(keyLine), end};
    if (header != lines_.size()) {
        // An empty End here means the section runs to the end of the file. Adding y=2 to
        // "[a]\nx=1" gives "[a]\nx=1\ny=2"; without the borrowed line end both entries would run
        // together on one line.
        if (lines_[lastContent].End.empty()) {
            lines_[lastContent].End = end;
            entry.End.clear();  // the file still ends without a line end
        }
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastContent) + 1,
                      std::move(entry));
        return true;
    }

    if (!lines_.empty()) {
        if (lines_.back().End.empty()) {
            lines_.back().End = end;  // a last line without its line end
        }
        // The size test tells whether the last line is also the first, where a byte-order mark
        // alone still counts as blank. Adding k=v in section s to the unended text "x=1" gives
        // x=1, a blank line, [s] and k=v, each ended with CR LF. An empty text gets no blank line
        // in front.
        if (!Trim(Content(lines_.back().Text, lines_.size() == 1)).empty()) {
            lines_.push_back(Line{"", end});
        }
    }
    std::string headerLine;
    headerLine.reserve(section.size() + 2);
    headerLine.append(1, '[').append(section).append(1, ']');
    lines_.push_back(Line{std::move(headerLine), end});
    lines_.push_back(std::move(entry));
    return true;
}

bool ProfileText::HasSection(std::string_view section) const {
    section = Trim(section);
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (auto name = SectionName(Content(lines_[i].Text, i == 0));
            name && EqualNoCase(*name, section)) {
            return true;
        }
    }
    return false;
}

// One scan finds the header, the key and the line after the section. The key line is erased first,
// and only then is the rest of the section checked to see whether it may go as well.
bool ProfileText::Remove(std::string_view section, std::string_view key, EmptySection empty) {
    section = Trim(section);
    key = Trim(key);
    size_t header = lines_.size();
    size_t end = lines_.size();  // the line after the section
    size_t found = lines_.size();
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view text = Content(lines_[i].Text, i == 0);
        auto name = SectionName(text);
        if (header == lines_.size()) {
            if (name && EqualNoCase(*name, section)) {
                header = i;
            }
            continue;
        }
        if (name) {
            end = i;
            break;
        }
        size_t eq;
        // The test on `found` keeps the first of duplicate keys, while the loop goes on because it
        // still has to find where the section ends.
        if (auto k = KeyName(text, &eq); found == lines_.size() && k && EqualNoCase(*k, key)) {
            found = i;
        }
    }
    if (found == lines_.size()) {
        return false;
    }
    // The last line without its line end: the line before takes that back.
    if (found + 1 == lines_.size() && lines_[found].End.empty() && found > 0) {
        lines_[found - 1].End.clear();
    }
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(found));
    // The erased line lay between `header` and `end`, so `end` moves down by one and `header`
    // stays valid: header 0, key 1 and end 3 leave end at 2.
    --end;
    if (empty == EmptySection::kKeep) {
        return true;
    }
    for (size_t i = header + 1; i < end; ++i) {
        // Any remaining text, a comment included, keeps the section whatever `empty` asks for.
        if (!Trim(lines_[i].Text).empty()) {
            return true;
        }
    }
    size_t from = header;
    if (empty == EmptySection::kDropWithBlankBefore && from > 0 &&
        Trim(Content(lines_[from - 1].Text, from == 1)).empty()) {
        --from;
    }
    // Erases up to but not including `end`, which is the next header or the end of the list.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(from),
                 lines_.begin() + static_cast<std::ptrdiff_t>(end));
    return true;
}

bool ProfileText::IsBlank() const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (!Trim(Content(lines_[i].Text, i == 0)).empty()) {
            return false;
        }
    }
    return true;
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, size_t size, const std::string& path) {
    // With size 0 the size - 1 below would wrap round to the largest size_t and lift the limit.
    if (size == 0) {
        return std::string();
    }
    std::string bytes;
    std::optional<std::string> value;
    // Any failed read, not just a missing file, leads to the default. A key stored with an empty
    // value is still found and gives "", not the default.
    if (FileSystem::Default()->ReadWhole(path, &bytes)) {
        value = ProfileText::Parse(bytes).Get(section, key);
    }
    // A default comes back without its trailing blanks, as a stored value.
    while (!def.empty() && (def.back() == ' ' || def.back() == '\t')) {
        def.remove_suffix(1);
    }
    return Bounded(value ? std::string_view(*value) : def, size - 1);
}

size_t GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                               char* out, size_t size, const std::string& path) {
    // Nothing is written to `out` here, as there is no room even for the terminator.
    if (size == 0) {
        return 0;
    }
    const std::string value = GetPrivateProfileString(section, key, def, size, path);
    return CopyBounded(out, size, value);
}

Status WritePrivateProfileString(std::string_view section, std::string_view key,
                                 std::string_view value, const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty()) {
        return Status::Failure(Status::Kind::kInvalid, "", "no file name");
    }
    // Write through a symbolic link to the file it names.
    std::string target = path;
    std::error_code ec;
    // Renaming a temporary over the link would replace the link itself and leave the file it names
    // unchanged. A path that does not exist yet is no link and is used as given.
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path resolved = fs::weakly_canonical(path, ec);
        if (ec) {
            return Status::FromErrno(ec.value(), path).WithMessage(ec.message());
        }
        target = resolved.string();
    }

    // Read, change and write under the folder's lock: a writer between our
    // read and our rename would otherwise lose its entry.
    ProfileLock lock;
    // The lock is taken for the resolved target, so it covers the file that is really replaced,
    // not the place of the link.
    if (Status locked = lock.Acquire(target); !locked) {
        return locked;
    }
    std::string bytes;
    const Status read = FileSystem::Default()->ReadWhole(target, &bytes);
    // A missing file goes on with empty bytes, and Set then builds the section from nothing. Any
    // other read error must stop here, or the write would replace the existing file with just the
    // new entry.
    if (!read && read.GetKind() != Status::Kind::kNotFound) {
        return read;
    }
    ProfileText text = ProfileText::Parse(bytes);
    if (!text.Set(section, key, value)) {
        return Status::Failure(Status::Kind::kInvalid, "",
                               "the entry cannot be stored on one line");
    }
    const std::string out = text.Serialize();

    // `lock` is still in scope while this runs, so the rename is done before its destructor.
    return WriteFileAtomic(target, out);
}
