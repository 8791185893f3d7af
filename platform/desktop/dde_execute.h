// The text of a DDE execute as the Program Manager service takes it: one or
// more bracketed commands, "[Name(arg,arg,...)]", with blanks and line breaks
// allowed between them.
//
// Arguments are separated by commas; blanks around an argument are dropped.
// An argument that begins with a double quote runs to the next double quote
// and may hold commas, parentheses, brackets and blanks; the quotes are not
// part of it, and only blanks may follow the closing one. There is no escape
// for a double quote inside a quoted argument. An unquoted argument runs to
// the next comma or closing parenthesis; a double quote inside it is an
// ordinary character. "()" and a missing argument list give no arguments;
// ",," gives an empty one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

struct DdeCommand {
    std::string Name;               // as written; callers compare without case
    std::vector<std::string> Args;  // no control characters
};

// Parses the whole execute text, which ends at its first NUL byte (the data
// block is a C string). A kDamaged failure, saying what and at which offset,
// when the text is not a sequence of at least one well-formed command, or an
// argument holds a control character; *out is then unspecified.
Status ParseDdeExecute(std::string_view text, std::vector<DdeCommand>* out);
