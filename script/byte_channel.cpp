#include "script/byte_channel.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

long MemorySource::Read(void* dest, size_t n, int* err) {
    (void)err;
    size_t left = bytes_.size() - pos_;
    size_t count = n < left ? n : left;
    if (count > 0) {
        std::memcpy(dest, bytes_.data() + pos_, count);
    }
    pos_ += count;
    return static_cast<long>(count);
}

long MemorySink::Write(const void* src, size_t n, int* err) {
    (void)err;
    bytes_.append(static_cast<const char*>(src), n);
    return static_cast<long>(n);
}

FileSource::~FileSource() {
    Close();
}

bool FileSource::Open(const std::string& path, int* err) {
    Close();
    // fopen accepts a directory and only its reads fail; a directory is no
    // file that can be opened for reading.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        *err = EISDIR;
        return false;
    }
    errno = 0;
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) {
        *err = errno != 0 ? errno : ENOENT;
        return false;
    }
    return true;
}

long FileSource::Read(void* dest, size_t n, int* err) {
    if (file_ == nullptr) {
        *err = EBADF;
        return -1;
    }
    errno = 0;
    size_t got = std::fread(dest, 1, n, file_);
    if (got == 0 && std::ferror(file_)) {
        *err = errno != 0 ? errno : EIO;
        return -1;
    }
    return static_cast<long>(got);
}

void FileSource::Close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}
