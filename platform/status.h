// What an operation that can fail reports, across the layers: success, or
// what failed (a short subject, such as a path or "lock"), the kind of
// failure, the system's error number where one was raised, a message for
// people, and the DOS error code where the installer shows one. The
// designed integer results (DOS error codes, stop codes) stay where they are
// part of a format or a box; a Status carries them, it does not replace them.
#pragma once

#include <string>
#include <utility>

class Status {
  public:
    // What kind of failure; callers decide on this, never on errno values.
    enum class Kind {
        kOk,
        kNotFound,      // the file or folder is not there
        kExists,        // the name is taken
        kAccessDenied,  // permissions, a read-only file or file system
        kNoSpace,       // the disk or a quota is full, or a size limit
        kBusy,          // a lock another holder has
        kNotRegular,    // a folder, FIFO or device where a file must be
        kTooLong,       // a name or path past its limit
        kDamaged,       // the bytes read are not what the format says
        kInvalid,       // the request itself cannot be carried out
        kFailed,        // any other failure of the system
    };

    // Success.
    Status() = default;
    static Status Ok() { return Status(); }
    // A failure of the kind `kind` about `what`, with `message` for people.
    static Status Failure(Kind kind, std::string what, std::string message = {});
    // The failure the system reported with errno value `sys_error`; its
    // kind follows from the value and its message is the system's text.
    static Status FromErrno(int sys_error, std::string what);

    bool IsOk() const { return kind_ == Kind::kOk; }
    explicit operator bool() const { return IsOk(); }
    Kind GetKind() const { return kind_; }
    // The errno value, 0 when the failure was not the system's.
    int SystemError() const { return sysError_; }
    const std::string& What() const { return what_; }
    // The message for people: the one given, else the system's text for
    // SystemError, else a text for the kind; "" for success.
    std::string Message() const;
    // "What: Message", or Message alone without a subject; "" for success.
    std::string ToString() const;

    // The DOS error code shown for this failure; 0 when none was set.
    int DosCode() const { return dosCode_; }
    Status& WithDosCode(int code) {
        dosCode_ = code;
        return *this;
    }
    // The same failure (kind, system error, DOS code) told as `message`,
    // such as what was being done and the system's reason.
    Status& WithMessage(std::string message) {
        message_ = std::move(message);
        return *this;
    }
    // The same failure with its subject moved into the message: ToString
    // stays, What becomes "". For callers that show Message() after a
    // subject of their own.
    Status& FoldWhat();
    // The same failure about another subject, such as the path it concerns.
    Status& About(std::string what) {
        what_ = std::move(what);
        return *this;
    }

  private:
    Kind kind_ = Kind::kOk;
    int sysError_ = 0;
    int dosCode_ = 0;
    std::string what_;
    std::string message_;
};

// The kind of the errno value `sys_error`.
Status::Kind StatusKindOfErrno(int sys_error);
