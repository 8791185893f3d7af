/*
 * Appends bytes to one file through the File that Open gets from the file system, and words each
 * failure as what was tried and why. Open must succeed first: until then Append and Sync answer
 * EBADF.
 */
#include "platform/files/append_file.h"

#include <cerrno>

namespace {

Status Fail(const std::string& what, const std::string& path, Status status) {
    // Copied before WithMessage replaces the message it comes from.
    const std::string reason = status.Message();
    status.About(path).WithMessage(what + ": " + reason);
    return status;
}

}  // namespace

AppendFile::AppendFile(FileSystem* fs) : fs_(fs != nullptr ? fs : FileSystem::Default()) {}

AppendFile::~AppendFile() = default;

Status AppendFile::Open(const std::string& path) {
    // Kept even if the open fails, so that a later Append can still name the file.
    path_ = path;
    FileFacts facts;
    const Status status = fs_->OpenForAppending(path, &file_, &facts);
    if (!status) {
        return Fail("cannot open", path, status);
    }
    sizeAtOpen_ = static_cast<long long>(facts.Size);
    return Status::Ok();
}

Status AppendFile::Append(std::string_view bytes) {
    if (!file_) {
        return Fail("cannot write", path_, Status::FromErrno(EBADF, path_));
    }
    const Status status = file_->Append(bytes.data(), bytes.size());
    return status ? status : Fail("cannot write", path_, status);
}

Status AppendFile::Sync() {
    if (!file_) {
        return Fail("cannot write", path_, Status::FromErrno(EBADF, path_));
    }
    const Status status = file_->SyncData();
    return status ? status : Fail("cannot write", path_, status);
}
