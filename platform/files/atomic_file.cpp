#include "platform/files/atomic_file.h"

#include <cerrno>

namespace {

// The text of a failure of `status` while doing `verb` to `path`.
bool Text(const Status& status, const char* verb, const std::string& path, std::string* err) {
    if (status) {
        return true;
    }
    if (err != nullptr) {
        *err = path + ": " + verb + ": " + status.Message();
    }
    return false;
}

}  // namespace

AtomicFile::AtomicFile(FileSystem* fs) : fs_(fs != nullptr ? fs : FileSystem::Default()) {}

AtomicFile::~AtomicFile() {
    file_.reset();
    if (!temp_.empty()) {
        fs_->Remove(temp_);
    }
}

Status AtomicFile::Open(const std::string& path) {
    path_ = path;
    Status status = fs_->CreateTemporary(path + ".tmp", &file_, &temp_);
    if (!status) {
        return status.About(path);
    }
    FileFacts old;
    const uint32_t mode = fs_->Stat(path, &old) ? old.Mode : fs_->NewFileMode();
    return file_->SetMode(mode).About(path);
}

Status AtomicFile::Write(const void* data, size_t size) {
    if (!file_) {
        return Status::Failure(Status::Kind::kInvalid, path_, "not open");
    }
    Status status = file_->WriteAt(size_, data, size);
    if (status) {
        size_ += static_cast<int64_t>(size);
    }
    return status.About(path_);
}

Status AtomicFile::Commit() {
    if (!file_) {
        return Status::Failure(Status::Kind::kInvalid, path_, "not open");
    }
    Status status = file_->Sync();
    file_.reset();
    if (!status) {
        return status.About(path_);
    }
    status = fs_->Rename(temp_, path_);
    if (!status) {
        return status.About(path_);
    }
    temp_.clear();
    return Status::Ok();
}

bool AtomicFile::Open(const std::string& path, std::string* err) {
    return Text(Open(path), "cannot create", path, err);
}

bool AtomicFile::Write(const void* data, size_t size, std::string* err) {
    return Text(Write(data, size), "cannot write", path_, err);
}

bool AtomicFile::Commit(std::string* err) {
    if (!file_) {
        return Text(Commit(), "cannot write", path_, err);
    }
    Status status = file_->Sync();
    file_.reset();
    if (!Text(status, "cannot write", path_, err)) {
        return false;
    }
    if (!Text(fs_->Rename(temp_, path_), "cannot replace", path_, err)) {
        return false;
    }
    temp_.clear();
    return true;
}

Status WriteFileAtomic(const std::string& path, std::string_view data) {
    AtomicFile file;
    Status status = file.Open(path);
    if (status) {
        status = file.Write(data.data(), data.size());
    }
    if (status) {
        status = file.Commit();
    }
    return status;
}

bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* err) {
    AtomicFile file;
    return file.Open(path, err) && file.Write(data.data(), data.size(), err) && file.Commit(err);
}

bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data, std::string* err) {
    AtomicFile file;
    return file.Open(path, err) && file.Write(data.data(), data.size(), err) && file.Commit(err);
}

namespace {

// Reads the whole regular file at `path`; `*opened` tells whether a failure
// came after the open.
Status ReadWhole(const std::string& path, std::vector<uint8_t>* data, bool* opened) {
    std::unique_ptr<File> file;
    FileFacts facts;
    *opened = false;
    Status status = FileSystem::Default()->OpenForReading(path, &file, &facts);
    if (!status) {
        return status;
    }
    *opened = true;
    // Sized by the open; the file may have grown since.
    data->resize(static_cast<size_t>(facts.Size));
    size_t done = 0;
    for (;;) {
        if (done == data->size()) {
            data->resize(done + 65536);
        }
        size_t got = 0;
        status = file->ReadAt(static_cast<int64_t>(done), data->data() + done, data->size() - done,
                              &got);
        if (!status) {
            return status.About(path);
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    data->resize(done);
    return Status::Ok();
}

}  // namespace

Status ReadWholeFile(const std::string& path, std::vector<uint8_t>* data) {
    bool opened = false;
    return ReadWhole(path, data, &opened);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* data, std::string* err) {
    bool opened = false;
    const Status status = ReadWhole(path, data, &opened);
    if (status || err == nullptr) {
        return status.IsOk();
    }
    const int sys = status.SystemError();
    if (!opened && (sys == EISDIR || sys == EINVAL)) {
        *err = path + ": not a regular file";  // the open refuses all but regular files so
    } else {
        *err = path + (opened ? ": cannot read: " : ": cannot open: ") + status.Message();
    }
    return false;
}
