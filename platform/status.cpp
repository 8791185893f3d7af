/*
 * Builds failed Status values and turns them into text for people. FromErrno maps the errno value
 * to a kind and then goes through Failure, while ToString and FoldWhat take their text from
 * Message, so the choice between a given, a system and a stock message is made in one place.
 */
#include "platform/status.h"

#include <cerrno>
#include <cstring>

Status Status::Failure(Kind kind, std::string what, std::string message) {
    Status status;
    // A failure never reads as success: kOk passed here is stored as kFailed.
    status.kind_ = kind == Kind::kOk ? Kind::kFailed : kind;
    status.what_ = std::move(what);
    status.message_ = std::move(message);
    return status;
}

Status Status::FromErrno(int sys_error, std::string what) {
    Status status = Failure(StatusKindOfErrno(sys_error), std::move(what));
    // Failure was given no message, so Message asks strerror for the text when it is called.
    status.sysError_ = sys_error;
    return status;
}

Status::Kind StatusKindOfErrno(int sys_error) {
    switch (sys_error) {
        case 0:
            // Even 0 gives a failure, so FromErrno never returns success; Message then says
            // "failed".
            return Status::Kind::kFailed;
        case ENOENT:
        case ENOTDIR:
            return Status::Kind::kNotFound;
        case EEXIST:
        case ENOTEMPTY:
            return Status::Kind::kExists;
        case EACCES:
        case EPERM:
        case EROFS:
            return Status::Kind::kAccessDenied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return Status::Kind::kNoSpace;
        case EAGAIN:
        case EBUSY:
        case ETXTBSY:
            return Status::Kind::kBusy;
        case EISDIR:
        case ENXIO:
        case ENODEV:
            return Status::Kind::kNotRegular;
        case ENAMETOOLONG:
            return Status::Kind::kTooLong;
        case EINVAL:
            return Status::Kind::kInvalid;
        default:
            return Status::Kind::kFailed;
    }
}

std::string Status::Message() const {
    if (kind_ == Kind::kOk) {
        return {};
    }
    if (!message_.empty()) {
        return message_;
    }
    if (sysError_ != 0) {
        return std::strerror(sysError_);
    }
    switch (kind_) {
        case Kind::kNotFound:
            return "not found";
        case Kind::kExists:
            return "already exists";
        case Kind::kAccessDenied:
            return "access denied";
        case Kind::kNoSpace:
            return "no space left";
        case Kind::kBusy:
            return "in use";
        case Kind::kNotRegular:
            return "not a regular file";
        case Kind::kTooLong:
            return "name too long";
        case Kind::kDamaged:
            return "damaged";
        case Kind::kInvalid:
            return "invalid";
        default:
            return "failed";
    }
}

Status& Status::FoldWhat() {
    if (kind_ != Kind::kOk) {
        // ToString reads what_, so it must run before the clear. Subject "a.txt" with a bare
        // kNotFound becomes the message "a.txt: not found"; a second call changes nothing.
        message_ = ToString();
        what_.clear();
    }
    return *this;
}

std::string Status::ToString() const {
    std::string message = Message();
    // Success has no message, so a subject set on it is not shown.
    if (what_.empty() || message.empty()) {
        return message;
    }
    return what_ + ": " + message;
}
