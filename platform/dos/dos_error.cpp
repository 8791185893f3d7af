#include "platform/dos/dos_error.h"

#include <cerrno>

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
        case ENOSPC:
        case EDQUOT:
            return kDosAccessDenied;
        default:
            return kDosGeneralFailure;
    }
}
