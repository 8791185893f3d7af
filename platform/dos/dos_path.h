// DOS path text taken apart, and the canonical form the target check
// compares with. Pure functions: no file system is looked at.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// An absolute DOS path: a drive and the components below its root.
struct DosPath {
    char Drive = 0;                       // 'A' to 'Z'
    std::vector<std::string> Components;  // as written, never "", "." or ".."
};

// Parses "X:" and what follows (X any letter, in any case). Backslash and
// slash both separate; "." and empty components are dropped and ".."
// removes the component before it, but never climbs above the drive's root.
// A path with no separator after the colon ("C:APP") starts at the root,
// which is every drive's current directory here. False, with `out`
// unchanged, for text without a drive letter and colon or with a zero byte.
bool ParseDosPath(std::string_view text, DosPath* out);

// "X:\A\B", or "X:\" for the root.
std::string FormatDosPath(const DosPath& path);

// The canonical absolute form of `text`: letters a to z in upper case; each
// component cut to 8 bytes of name and 3 of extension (a second dot ends the
// extension; a component that cuts to nothing goes); "." and empty
// components dropped; ".." applied, never above the root; the drive's
// current directory, its root, inserted after a bare "X:"; a trailing
// separator kept as one backslash (the root always ends in one). Cuts never
// split a UTF-8 character. "" when `text` does not begin with a letter and a
// colon. A text is canonical when it equals its expansion.
std::string CanonicalDosPath(std::string_view text);

// Whether `c` may stand in a DOS file name: not a control character, blank,
// DEL or one of " * + , / : ; < = > ? [ \ ] |; the dot only as the one
// between name and extension. Bytes of 0x80 and above may.
bool IsDosNameChar(char c);

// Whether `name` is one DOS 8.3 name as written: 1 to 8 name characters,
// then optionally a dot and 1 to 3 extension characters, every one of them
// IsDosNameChar, and not a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1
// to LPT9, CLOCK$, with any extension, in any case). A cut never has to
// happen to it, so two such names that differ stay different files.
bool IsDosName(std::string_view name);
