// How mkinstall reports what it refuses or cannot do: a Status whose message
// is the whole line it prints after "mkinstall: ".
#pragma once

#include <string>
#include <utility>

#include "platform/status.h"

// An input refused for `why`.
inline Status Refused(std::string why) {
    return Status::Failure(Status::Kind::kInvalid, "", std::move(why));
}

// The failure of the system errno names, as "`what`: its text".
inline Status SystemRefused(int sys_error, std::string what) {
    return Status::FromErrno(sys_error, std::move(what));
}

// A failure a lower layer told as text.
inline Status FailedWith(std::string why) {
    return Status::Failure(Status::Kind::kFailed, "", std::move(why));
}

// A failure of a lower layer, its whole text as the message.
inline Status FailedWith(Status status) {
    return std::move(status.FoldWhat());
}
