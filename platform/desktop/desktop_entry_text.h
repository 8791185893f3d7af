// Writing values of desktop entry files (.desktop, .directory): the escapes
// of string values and the quoting rules of the Exec key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// `value` as the value of a string key: backslash, line feed, carriage
// return and tab written as \\ \n \r \t, a leading blank as \s (readers trim
// blanks after '='). The result holds no line break.
std::string EscapeDesktopValue(std::string_view value);

// One word of an Exec command line, before EscapeDesktopValue: in double
// quotes when it is empty or holds a reserved character (blank, tab, line
// break, " ' \ > < ~ | & ; $ * ? # ( ) `), with " ` $ \ escaped by a
// backslash inside the quotes; every '%' doubled so that it is not read as
// a field code.
std::string QuoteExecWord(std::string_view word);

// The value of an Exec key running `words` (the program first): each word
// quoted, joined by blanks, escaped as a string value.
std::string ExecValue(const std::vector<std::string>& words);

// A part of a file name made from outside text: the ASCII letters and
// digits of `name` in lower case, every other run of bytes one '-', at most
// 40 bytes; when that does not spell `name` exactly (without regard to
// case), '-' and eight hex digits of a hash of `name` folded to lower case
// are added, so different names give different parts. Never empty, never
// holds '/', '.', '_' or a blank; names that differ only in the case of a
// to z give the same part.
std::string FileNamePart(std::string_view name);
