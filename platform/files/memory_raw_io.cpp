#include "platform/files/memory_raw_io.h"

#include <algorithm>
#include <cstring>

RawIo::OpenResult MemoryRawIo::Attach(const std::shared_ptr<File>& file) {
    OpenResult result;
    if (file->Locked) {
        result.Status = OpenStatus::kLockedByOther;
        return result;
    }
    file->Locked = true;
    result.Handle = next_handle_++;
    result.Status = OpenStatus::kOpened;
    handles_[result.Handle] = file;
    return result;
}

MemoryRawIo::File* MemoryRawIo::Find(FileHandle file) {
    auto it = handles_.find(file);
    return it == handles_.end() ? nullptr : it->second.get();
}

RawIo::OpenResult MemoryRawIo::OpenLocked(const std::string& path) {
    auto it = names_.find(path);
    if (it == names_.end()) {
        if (FailCreate || path.empty()) {
            return {};
        }
        it = names_.emplace(path, std::make_shared<File>()).first;
    }
    return Attach(it->second);
}

RawIo::OpenResult MemoryRawIo::CreateNewLocked(const std::string& path) {
    if (FailCreate || path.empty() || names_.count(path) != 0) {
        return {};
    }
    auto file = std::make_shared<File>();
    names_[path] = file;
    return Attach(file);
}

int64_t MemoryRawIo::Length(FileHandle file) {
    File* f = Find(file);
    return f == nullptr ? -1 : static_cast<int64_t>(f->Bytes.size());
}

int64_t MemoryRawIo::ReadAt(FileHandle file, int64_t offset, void* buffer, int64_t count) {
    File* f = Find(file);
    if (f == nullptr || offset < 0 || count < 0) {
        return -1;
    }
    int64_t size = static_cast<int64_t>(f->Bytes.size());
    if (offset >= size) {
        return 0;
    }
    int64_t n = std::min(count, size - offset);
    std::memcpy(buffer, f->Bytes.data() + offset, static_cast<size_t>(n));
    return n;
}

bool MemoryRawIo::WriteAt(FileHandle file, int64_t offset, const void* data, int64_t count) {
    File* f = Find(file);
    if (f == nullptr || offset < 0 || count < 0) {
        return false;
    }
    if (WriteBudget >= 0) {
        if (count > WriteBudget) {
            WriteBudget = 0;
            return false;
        }
        WriteBudget -= count;
    }
    size_t end = static_cast<size_t>(offset + count);
    if (f->Bytes.size() < end) {
        f->Bytes.resize(end, '\0');
    }
    std::memcpy(f->Bytes.data() + offset, data, static_cast<size_t>(count));
    return true;
}

bool MemoryRawIo::Truncate(FileHandle file, int64_t length) {
    File* f = Find(file);
    if (f == nullptr || length < 0) {
        return false;
    }
    f->Bytes.resize(static_cast<size_t>(length), '\0');
    return true;
}

bool MemoryRawIo::Sync(FileHandle file) {
    return Find(file) != nullptr && !FailSync;
}

void MemoryRawIo::Close(FileHandle file) {
    auto it = handles_.find(file);
    if (it != handles_.end()) {
        it->second->Locked = false;
        handles_.erase(it);
    }
}

bool MemoryRawIo::Remove(const std::string& path) {
    return names_.erase(path) != 0;
}

bool MemoryRawIo::Rename(const std::string& from, const std::string& to) {
    auto it = names_.find(from);
    if (FailRename || it == names_.end()) {
        return false;
    }
    std::shared_ptr<File> file = it->second;
    names_.erase(it);
    names_[to] = file;
    return true;
}

bool MemoryRawIo::Exists(const std::string& path) const {
    return names_.count(path) != 0;
}

std::string MemoryRawIo::Contents(const std::string& path) const {
    auto it = names_.find(path);
    return it == names_.end() ? std::string() : it->second->Bytes;
}

void MemoryRawIo::SetContents(const std::string& path, std::string bytes) {
    auto it = names_.find(path);
    if (it == names_.end()) {
        it = names_.emplace(path, std::make_shared<File>()).first;
    }
    it->second->Bytes = std::move(bytes);
}
