// The DOS error codes this layer reports, and how system errors become
// them. docs/dos-environment.md has the whole table.
#pragma once

#include <string>

#include "platform/status.h"

enum DosErrorCode : int {
    kDosOk = 0,
    kDosFileNotFound = 2,
    kDosPathNotFound = 3,
    kDosTooManyOpenFiles = 4,
    kDosAccessDenied = 5,
    kDosInvalidDrive = 15,
    kDosGeneralFailure = 31,
    // Windows' code for a name or path too long; the copy's own refusal of
    // one it would have to cut, never mapped from a system error.
    kDosFilenameTooLong = 206,
};

// The DOS code of the system error `sys_error` (an errno value) raised by
// an open, create, make-directory, attribute or time call. ENOENT gives
// kDosFileNotFound; the caller answers kDosPathNotFound instead when the
// directory part is what is missing.
int DosErrorFromErrno(int sys_error);

// A failure that answers the DOS code `code` (its DosCode), told as
// `reason`; its kind follows from the code.
Status DosFailure(int code, std::string reason);
// The failure of the system error `sys_error`, told as the system's text,
// that answers the DOS code `code`.
Status DosFailureOfErrno(int sys_error, int code);
