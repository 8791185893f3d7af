/*
 * Keeps files in memory behind numbered handles, with switches that make chosen operations fail.
 * Names and handles share ownership of a File, so content, mode and lock belong to the file and
 * follow it through a rename, and a removed file lives on until its last handle is closed. Links
 * and directories are kept in tables of their own, and the opens, ResolveLinks, IsDirectory and
 * NamesFile go through Follow before looking a name up. A writable handle is the one that holds
 * the file's lock, from Attach until Close.
 */
#include "platform/files/memory_raw_io.h"

#include <algorithm>
#include <cstring>

// Takes the lock and hands out a writable handle, or reports kLockedByOther and changes nothing.
// The lock is a flag on the File, so a second open is refused even when it comes through another
// name or a link.
RawIo::OpenResult MemoryRawIo::Attach(const std::shared_ptr<File>& file) {
    OpenResult result;
    if (file->Locked) {
        result.Status = OpenStatus::kLockedByOther;
        return result;
    }
    file->Locked = true;
    result.Handle = next_handle_++;
    result.Status = OpenStatus::kOpened;
    handles_[result.Handle] = Handle{file, true};
    return result;
}

MemoryRawIo::File* MemoryRawIo::Find(FileHandle file) {
    auto it = handles_.find(file);
    return it == handles_.end() ? nullptr : it->second.Target.get();
}

// Stops after 8 hops so that a circle of links cannot loop forever: with a to b and b to a,
// starting at a ends at a again. A name that is no link comes back unchanged.
std::string MemoryRawIo::Follow(const std::string& path) const {
    std::string at = path;
    for (int hops = 0; hops < 8; ++hops) {
        auto link = links_.find(at);
        if (link == links_.end()) {
            break;
        }
        at = link->second;
    }
    return at;
}

RawIo::OpenResult MemoryRawIo::OpenLocked(const std::string& path) {
    // Everything below uses the followed name, so opening a link whose target is missing creates
    // the target and leaves the link alone.
    const std::string name = Follow(path);
    if (directories_.count(name) != 0) {
        return {};
    }
    auto it = names_.find(name);
    bool created = false;
    if (it == names_.end()) {
        // FailCreate blocks only the making of a new file; one that exists still opens.
        if (FailCreate || name.empty()) {
            return {};
        }
        it = names_.emplace(name, std::make_shared<File>()).first;
        created = true;
    }
    OpenResult result = Attach(it->second);
    result.Created = created && result.Status == OpenStatus::kOpened;
    return result;
}

// Neither checks nor takes the lock, so a reader gets in while a writer holds the file. The handle
// is marked not writable, which makes WriteAt and Truncate refuse it.
RawIo::OpenResult MemoryRawIo::OpenForReading(const std::string& path) {
    auto it = names_.find(Follow(path));
    OpenResult result;
    if (it == names_.end()) {
        return result;
    }
    result.Handle = next_handle_++;
    result.Status = OpenStatus::kOpened;
    handles_[result.Handle] = Handle{it->second, false};
    return result;
}

RawIo::OpenResult MemoryRawIo::CreateNewLocked(const std::string& path) {
    // The path is not followed here: a link by that name counts as taken, whether or not its
    // target exists.
    if (FailCreate || path.empty() || names_.count(path) != 0 || links_.count(path) != 0 ||
        directories_.count(path) != 0) {
        return {};
    }
    auto file = std::make_shared<File>();
    names_[path] = file;
    // The file was made just above and nobody else holds it, so Attach cannot find it locked.
    OpenResult result = Attach(file);
    result.Created = true;
    return result;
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
    // Cuts the read at the end of the file: with 10 bytes, offset 8 and count 5 it reads min(5, 2)
    // = 2.
    int64_t n = std::min(count, size - offset);
    std::memcpy(buffer, f->Bytes.data() + offset, static_cast<size_t>(n));
    return n;
}

bool MemoryRawIo::WriteAt(FileHandle file, int64_t offset, const void* data, int64_t count) {
    File* f = Find(file);
    // Find has already shown that the handle exists, so the [] here cannot insert a new entry.
    if (f == nullptr || !handles_[file].Writable || offset < 0 || count < 0) {
        return false;
    }
    // A full disk takes what still fits, then refuses the rest.
    bool whole = true;
    // A negative budget means no limit. With 3 left and 5 bytes to write, 3 are stored, the budget
    // falls to 0 and the answer is false.
    if (WriteBudget >= 0) {
        if (count > WriteBudget) {
            count = WriteBudget;
            whole = false;
        }
        WriteBudget -= count;
    }
    size_t end = static_cast<size_t>(offset + count);
    if (f->Bytes.size() < end) {
        // A write that starts past the end fills the gap with zero bytes.
        f->Bytes.resize(end, '\0');
    }
    std::memcpy(f->Bytes.data() + offset, data, static_cast<size_t>(count));
    return whole;
}

bool MemoryRawIo::Truncate(FileHandle file, int64_t length) {
    File* f = Find(file);
    if (f == nullptr || !handles_[file].Writable || length < 0) {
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
        // Only a writable handle holds the lock, so closing a reader must not release it under a
        // writer. An unknown handle is ignored, which makes a second Close harmless.
        if (it->second.Writable) {
            it->second.Target->Locked = false;
        }
        handles_.erase(it);
    }
}

bool MemoryRawIo::CopyAttributes(FileHandle from, FileHandle to) {
    File* source = Find(from);
    File* target = Find(to);
    if (source == nullptr || target == nullptr) {
        return false;
    }
    target->Mode = source->Mode;
    return true;
}

std::string MemoryRawIo::ResolveLinks(const std::string& path) {
    return Follow(path);
}

bool MemoryRawIo::IsDirectory(const std::string& path) {
    return directories_.count(Follow(path)) != 0;
}

bool MemoryRawIo::NamesFile(FileHandle file, const std::string& path) {
    auto handle = handles_.find(file);
    auto name = names_.find(Follow(path));
    // Compares the File objects, not the names, so the answer turns false once the name was
    // removed or given to another file.
    return handle != handles_.end() && name != names_.end() &&
           name->second == handle->second.Target && directories_.count(Follow(path)) == 0;
}

std::string MemoryRawIo::AbsolutePath(const std::string& path) {
    return path;  // names here have no folder to be relative to
}

int MemoryRawIo::Mode(const std::string& path) const {
    auto it = names_.find(path);
    return it == names_.end() ? -1 : it->second->Mode;
}

void MemoryRawIo::SetMode(const std::string& path, int mode) {
    auto it = names_.find(path);
    if (it != names_.end()) {
        it->second->Mode = mode;
    }
}

void MemoryRawIo::MakeLink(const std::string& path, const std::string& target) {
    links_[path] = target;
}

void MemoryRawIo::MakeDirectory(const std::string& path) {
    directories_.insert(path);
}

bool MemoryRawIo::Remove(const std::string& path) {
    // Drops only the name. Open handles keep the file, and a link is not followed.
    return names_.erase(path) != 0;
}

bool MemoryRawIo::Rename(const std::string& from, const std::string& to) {
    auto it = names_.find(from);
    if (FailRename || it == names_.end()) {
        return false;
    }
    // This copy keeps the file alive while its old name is erased. Erasing before the new name is
    // set also lets a rename onto itself keep the file; the other order would lose it.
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

// Replaces the bytes inside the existing File, so open handles see the new content at once.
// Neither the lock nor the write budget is consulted, and a missing file is created even when
// FailCreate is set.
void MemoryRawIo::SetContents(const std::string& path, std::string bytes) {
    auto it = names_.find(path);
    if (it == names_.end()) {
        it = names_.emplace(path, std::make_shared<File>()).first;
    }
    it->second->Bytes = std::move(bytes);
}
