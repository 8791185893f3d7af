/*
 * Translates in both directions: a system errno becomes a DOS code, and a DOS code becomes a
 * failure Status that carries it. The two Status builders differ in their source, the DOS code in
 * one and the errno in the other, and both attach the DOS code last.
 */
#include "platform/dos/dos_error.h"

#include <cerrno>
#include <utility>

int DosErrorFromErrno(int sys_error) {
    switch (sys_error) {
        case 0:
            return kDosOk;
        case ENOENT:
            return kDosFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return kDosPathNotFound;
        case EMFILE:
        case ENFILE:
            return kDosTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case EEXIST:
        case ETXTBSY:
        case EBUSY:
        case ENXIO:
        // A full disk and a name already taken (EEXIST) both answer 5, so the code alone cannot
        // tell them apart.
        case ENOSPC:
        case EDQUOT:
            return kDosAccessDenied;
        default:
            return kDosGeneralFailure;
    }
}

Status DosFailure(int code, std::string reason) {
    Status::Kind kind = Status::Kind::kFailed;
    switch (code) {
        case kDosFileNotFound:
        case kDosPathNotFound:
        case kDosInvalidDrive:
            kind = Status::Kind::kNotFound;
            break;
        case kDosAccessDenied:
            kind = Status::Kind::kAccessDenied;
            break;
        case kDosFilenameTooLong:
            kind = Status::Kind::kTooLong;
            break;
        // The remaining codes, such as 4 and 31, keep kFailed. So does kDosOk, so call this only
        // for a real failure.
        default:
            break;
    }
    Status status = Status::Failure(kind, "", std::move(reason));
    status.WithDosCode(code);
    return status;
}

Status DosFailureOfErrno(int sys_error, int code) {
    Status status = Status::FromErrno(sys_error, "");
    status.WithDosCode(code);
    return status;
}
