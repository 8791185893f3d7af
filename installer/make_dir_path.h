// Making every directory of a destination path.
#pragma once

#include <string_view>

#include "platform/dos/dos_environment.h"

// Makes each directory of `path` (a DOS path without a trailing backslash,
// cut to 79 bytes) from the drive's root down, then `path` itself. A
// directory that exists already, or any other refusal, is passed over; a
// missing parent (kDosPathNotFound) stops the walk and answers false. A bare
// drive ("C:") makes nothing.
bool MakeDirPath(DosEnvironment& dos, std::string_view path);
