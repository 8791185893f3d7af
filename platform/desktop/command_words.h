// The words of a DOS command line, such as a program item's
// "C:\APP\APP.EXE C:\APP\README.TXT".
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits `line` at runs of blanks and tabs. A double quote starts or ends a
// quoted run in which blanks do not split; the quotes are dropped. A
// backslash is an ordinary character (it separates DOS path components).
// "" gives an empty word; a line of blanks gives no words.
std::vector<std::string> SplitCommandWords(std::string_view line);

// True when `word` is an absolute DOS path: a drive letter, ':' and a
// backslash or slash, such as C:\APP\APP.EXE.
bool IsAbsoluteDosPath(std::string_view word);

// The program's name as a menu shows it: the last component of the DOS or
// Linux path `program` without its extension ("APP" for C:\APP\APP.EXE);
// `program` itself when that leaves nothing.
std::string ProgramTitle(std::string_view program);
