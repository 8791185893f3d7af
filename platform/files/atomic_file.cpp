/*
 * Replaces a file by way of a temporary: Open creates it, Write fills it from the front, and
 * Commit syncs, closes and renames it over the destination. temp_ holds its name for as long as
 * there is something to clean up, and the destructor goes by that. WriteFileAtomic runs the whole
 * sequence in one call; ReadWholeFile stands apart and reads directly.
 */
#include "platform/files/atomic_file.h"

#include <cerrno>

namespace {

// `status`, when a failure, told as a failure of `verb` on `path`.
Status Doing(Status status, const char* verb, const std::string& path) {
    if (status) {
        return status;
    }
    const std::string reason = status.Message();
    status.About(path).WithMessage(std::string(verb) + ": " + reason);
    return status;
}

}  // namespace

AtomicFile::AtomicFile(FileSystem* fs) : fs_(fs != nullptr ? fs : FileSystem::Default()) {}

AtomicFile::~AtomicFile() {
    // Closed before it is removed; a name still in temp_ means that no rename has succeeded.
    file_.reset();
    if (!temp_.empty()) {
        fs_->Remove(temp_);
    }
}

Status AtomicFile::Open(const std::string& path) {
    path_ = path;
    Status status = fs_->CreateTemporary(path + ".tmp", &file_, &temp_);
    if (!status) {
        return Doing(status, "cannot create", path);
    }
    FileFacts old;
    // Without an old file to copy the mode from, or when it cannot be looked at, the mode is that
    // of a new file.
    const uint32_t mode = fs_->Stat(path, &old) ? old.Mode : fs_->NewFileMode();
    return Doing(file_->SetMode(mode), "cannot create", path);
}

Status AtomicFile::Write(const void* data, size_t size) {
    if (!file_) {
        return Doing(Status::Failure(Status::Kind::kInvalid, path_, "not open"), "cannot write",
                     path_);
    }
    Status status = file_->WriteAt(size_, data, size);
    // size_ is the offset of the next write and moves only on success, so a failed piece leaves no
    // gap before the next.
    if (status) {
        size_ += static_cast<int64_t>(size);
    }
    return Doing(status, "cannot write", path_);
}

Status AtomicFile::Commit() {
    if (!file_) {
        return Doing(Status::Failure(Status::Kind::kInvalid, path_, "not open"), "cannot write",
                     path_);
    }
    // The content must be on disk before the rename: otherwise a crash could leave the
    // destination's name on a file without its data.
    Status status = file_->Sync();
    // Closed even when the sync failed, so a further Write or Commit is refused as "not open".
    file_.reset();
    if (!status) {
        return Doing(status, "cannot write", path_);
    }
    status = fs_->Rename(temp_, path_);
    if (!status) {
        return Doing(status, "cannot replace", path_);
    }
    // The temporary name no longer exists, and the destructor must not try to remove it.
    temp_.clear();
    return Status::Ok();
}

namespace {

// If a step fails, `file` goes out of scope uncommitted and takes its temporary with it.
Status WriteWhole(const std::string& path, const void* data, size_t size) {
    AtomicFile file;
    Status status = file.Open(path);
    if (status) {
        status = file.Write(data, size);
    }
    if (status) {
        status = file.Commit();
    }
    return status;
}

}  // namespace

Status WriteFileAtomic(const std::string& path, std::string_view data) {
    return WriteWhole(path, data.data(), data.size());
}

Status WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data) {
    return WriteWhole(path, data.data(), data.size());
}

Status ReadWholeFile(const std::string& path, std::vector<uint8_t>* data) {
    std::unique_ptr<File> file;
    FileFacts facts;
    Status status = FileSystem::Default()->OpenForReading(path, &file, &facts);
    if (!status) {
        // The open refuses all but regular files so.
        const int sys = status.SystemError();
        if (sys == EISDIR || sys == EINVAL) {
            return Status::Failure(Status::Kind::kNotRegular, path, "not a regular file");
        }
        return Doing(status, "cannot open", path);
    }
    // Sized by the open; the file may have grown since.
    data->resize(static_cast<size_t>(facts.Size));
    size_t done = 0;
    for (;;) {
        // There must be room at each read, or a count of 0 would not mean the end. A file of 100
        // bytes is read whole, the buffer grows to 65636, the next read gets 0, and the buffer is
        // cut back to 100.
        if (done == data->size()) {
            data->resize(done + 65536);
        }
        size_t got = 0;
        status = file->ReadAt(static_cast<int64_t>(done), data->data() + done, data->size() - done,
                              &got);
        if (!status) {
            return Doing(status, "cannot read", path);
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    data->resize(done);
    return Status::Ok();
}
