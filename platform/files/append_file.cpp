#include "platform/files/append_file.h"

#include <cerrno>

namespace {

bool Fail(std::string* err, const std::string& what, const std::string& path,
          const Status& status) {
    *err = path + ": " + what + ": " + status.Message();
    return false;
}

}  // namespace

AppendFile::AppendFile(FileSystem* fs) : fs_(fs != nullptr ? fs : FileSystem::Default()) {}

AppendFile::~AppendFile() = default;

bool AppendFile::Open(const std::string& path, std::string* err) {
    path_ = path;
    FileFacts facts;
    const Status status = fs_->OpenForAppending(path, &file_, &facts);
    if (!status) {
        return Fail(err, "cannot open", path, status);
    }
    sizeAtOpen_ = static_cast<long long>(facts.Size);
    return true;
}

bool AppendFile::Append(std::string_view bytes, std::string* err) {
    if (!file_) {
        return Fail(err, "cannot write", path_, Status::FromErrno(EBADF, path_));
    }
    const Status status = file_->Append(bytes.data(), bytes.size());
    return status ? true : Fail(err, "cannot write", path_, status);
}

bool AppendFile::Sync(std::string* err) {
    if (!file_) {
        return Fail(err, "cannot write", path_, Status::FromErrno(EBADF, path_));
    }
    const Status status = file_->SyncData();
    return status ? true : Fail(err, "cannot write", path_, status);
}
