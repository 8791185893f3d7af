// Private profile (INI) files with the Windows rules: sections and keys are
// matched without regard to case (a to z only), the first of duplicate
// sections or keys wins, and a write keeps everything else in the file as it
// was: comments, order, other sections and keys, and line ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

// The text of one profile file, line by line. Parsing never fails: any
// bytes are a profile, lines that are neither a section header nor a
// key=value pair are kept and ignored. Serialize gives back the parsed bytes
// exactly until Set changes them.
class ProfileText {
  public:
    static ProfileText Parse(std::string_view bytes);

    // Names are compared with blanks and tabs trimmed from both ends.
    // The value of `key` in the first section named `section`: the text after
    // the first '=' with blanks and tabs trimmed from both ends and one pair
    // of matching surrounding quotes (" or ') removed. nullopt when the
    // section or the key is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;

    // Makes `key` of `section` hold `value`: an existing key line is
    // rewritten in place (its spelling, the text up to the value and its line
    // end kept); a new key goes after the last non-blank line of the section;
    // a new section goes at the end of the file, after a blank line. New
    // lines end as the file's first line does (CR LF in a file without one).
    // Returns false and changes nothing when the entry cannot be stored as
    // one line that reads back as the same entry: a section name with ']', a
    // key that is empty, holds '=' or starts with ';' or '[', or any of the
    // three holding CR, LF or a NUL byte.
    bool Set(std::string_view section, std::string_view key, std::string_view value);

    // True when a section named `section` is there.
    bool HasSection(std::string_view section) const;
    // What Remove does with a section it leaves with nothing but blank lines.
    enum class EmptySection { kKeep, kDrop, kDropWithBlankBefore };
    // Removes the line of `key` in the first section named `section`, and
    // the section as `empty` says. Undoes a Set that added the key (and the
    // section, with the blank line before it when Set added one) to a file
    // whose lines all ended. False when there was no such key.
    bool Remove(std::string_view section, std::string_view key, EmptySection empty);
    // True when every line is blank (or there is none).
    bool IsBlank() const;

    std::string Serialize() const;

  private:
    struct Line {
        std::string Text;  // without its line end
        std::string End;   // "\r\n", "\n", a lone "\r" or "" (the last line)
    };

    std::string NewLineEnd() const;

    std::vector<Line> lines_;
};

// The value of `key` in `section` of the profile file at `path`, or `def`
// without its trailing blanks when the file, section or key is missing; at
// most size - 1 bytes, cut on a character boundary ("" for size 0).
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, size_t size, const std::string& path);

// As above, into the fixed array `out` of `size` bytes, NUL-terminated.
// Returns the bytes copied, without the terminator.
size_t GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                               char* out, size_t size, const std::string& path);

// Writes `key`=`value` into `section` of the profile file at `path` (see
// ProfileText::Set), creating the file or section when missing. The file is
// replaced whole or not at all: a temporary beside it is written, flushed to
// disk and renamed over it; its permissions are kept, and a symbolic link is
// written through to its target. The read, change and write run under the
// folder's ProfileLock, so concurrent writers (any process) keep each
// other's entries. A failure when the entry cannot be stored or the file
// cannot be written; the directory must exist.
Status WritePrivateProfileString(std::string_view section, std::string_view key,
                                 std::string_view value, const std::string& path);
