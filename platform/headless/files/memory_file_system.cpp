/*
 * Files are shared nodes of bytes, mode, inode and lock, which a name table points at; links and
 * directories are kept in tables of their own. The opening calls look a name up or make a node,
 * then hand out an OpenFile that holds the node itself, so reads and writes no longer go through
 * the name. Removing or renaming therefore changes the tables and leaves open files working on
 * their node. OpenFiles also point back at the file system for its write budget, sync fault and
 * count of open files, so it must live longer than they do.
 */
#include "platform/headless/files/memory_file_system.h"

#include <algorithm>
#include <cstring>

namespace {

Status Missing(const std::string& path) {
    return Status::Failure(Status::Kind::kNotFound, path);
}

}  // namespace

// An open file: its node, and whether it may write (and holds the lock).
class MemoryFileSystem::OpenFile : public File {
  public:
    OpenFile(MemoryFileSystem* fs, std::shared_ptr<Node> node, bool writable, bool locked)
        : fs_(fs), node_(std::move(node)), writable_(writable), locked_(locked) {
        ++fs_->open_;
    }
    ~OpenFile() override {
        // Only the holder clears the lock. A reader or appender that closes must leave it, since
        // another OpenFile on the same node may hold it.
        if (locked_) {
            node_->Locked = false;
        }
        --fs_->open_;
    }

    Status ReadAt(int64_t offset, void* buffer, size_t count, size_t* got) override {
        *got = 0;
        if (offset < 0) {
            return Status::Failure(Status::Kind::kInvalid, "read");
        }
        // A read at or past the end succeeds with `*got` at 0, which is how end of file shows.
        // With 10 bytes held, reading 5 at offset 8 gives 2. The test `at < size` also keeps `size
        // - at` from wrapping below zero.
        const size_t size = node_->Bytes.size();
        const size_t at = static_cast<size_t>(offset);
        if (at < size) {
            *got = std::min(count, size - at);
            std::memcpy(buffer, node_->Bytes.data() + at, *got);
        }
        return Status::Ok();
    }

    Status WriteAt(int64_t offset, const void* data, size_t count) override {
        if (!writable_ || offset < 0) {
            return Status::Failure(Status::Kind::kAccessDenied, "write");
        }
        // A full disk takes what still fits, then refuses the rest.
        bool whole = true;
        // The budget belongs to the file system, so writes to different files draw on the same
        // one. With 10 left, a write of 16 stores 10, brings the budget to 0 and returns kNoSpace;
        // -1 skips the count altogether.
        if (fs_->WriteBudget >= 0) {
            if (static_cast<int64_t>(count) > fs_->WriteBudget) {
                count = static_cast<size_t>(fs_->WriteBudget);
                whole = false;
            }
            fs_->WriteBudget -= static_cast<int64_t>(count);
        }
        // Computed from the cut `count`, so the file grows only by what the budget let through. A
        // gap between the old end and `offset` is filled with zeros.
        const size_t end = static_cast<size_t>(offset) + count;
        if (node_->Bytes.size() < end) {
            node_->Bytes.resize(end, '\0');
        }
        if (count > 0) {
            std::memcpy(node_->Bytes.data() + offset, data, count);
        }
        return whole ? Status::Ok() : Status::Failure(Status::Kind::kNoSpace, "write");
    }

    Status Append(const void* data, size_t count) override {
        // The end is looked up at each call, so appenders sharing a node add after each other's
        // bytes. Going through WriteAt keeps the budget and the writable check in force.
        return WriteAt(static_cast<int64_t>(node_->Bytes.size()), data, count);
    }

    int64_t Length() override { return static_cast<int64_t>(node_->Bytes.size()); }

    Status Truncate(int64_t length) override {
        if (!writable_ || length < 0) {
            return Status::Failure(Status::Kind::kAccessDenied, "truncate");
        }
        // Growing fills with zeros, and neither growing nor shrinking touches the write budget.
        node_->Bytes.resize(static_cast<size_t>(length), '\0');
        return Status::Ok();
    }

    Status Sync() override {
        return fs_->FailSync ? Status::Failure(Status::Kind::kFailed, "sync") : Status::Ok();
    }

    Status SetMode(uint32_t mode) override {
        node_->Mode = mode & 07777;
        return Status::Ok();
    }

    Status CopyAttributesTo(File& to) override { return to.SetMode(node_->Mode); }

    Status Facts(FileFacts* facts) override {
        facts->Directory = false;
        facts->Regular = true;
        facts->Size = static_cast<int64_t>(node_->Bytes.size());
        facts->Mode = node_->Mode;
        facts->Device = 1;
        facts->Inode = node_->Inode;
        return Status::Ok();
    }

    const std::shared_ptr<Node>& Target() const { return node_; }

  private:
    MemoryFileSystem* fs_;
    std::shared_ptr<Node> node_;
    bool writable_;
    bool locked_;  // holds its node's lock
};

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::NewNode() {
    auto node = std::make_shared<Node>();
    // Inodes count up and are not handed out again when a file goes, so a file removed and made
    // anew under its old name shows a different inode.
    node->Inode = nextInode_++;
    return node;
}

Status MemoryFileSystem::Attach(const std::shared_ptr<Node>& node, const std::string& path,
                                bool writable, std::unique_ptr<File>* file) {
    // Only writers look at the lock: a locked file can still be read, and a reader does not keep a
    // writer out.
    if (writable) {
        if (node->Locked) {
            return Status::Failure(Status::Kind::kBusy, path, "the file is in use");
        }
        node->Locked = true;
    }
    *file = std::make_unique<OpenFile>(this, node, writable, writable);
    return Status::Ok();
}

std::string MemoryFileSystem::Follow(const std::string& path) const {
    std::string at = path;
    // The limit on hops ends a cycle of links. After 8 hops the name reached is returned even if
    // it is itself a link.
    for (int hops = 0; hops < 8; ++hops) {
        auto link = links_.find(at);
        if (link == links_.end()) {
            break;
        }
        at = link->second;
    }
    return at;
}

Status MemoryFileSystem::OpenForReading(const std::string& path, std::unique_ptr<File>* file,
                                        FileFacts* facts) {
    const std::string name = Follow(path);
    if (directories_.count(name) != 0) {
        return Status::Failure(Status::Kind::kNotRegular, path);
    }
    auto it = names_.find(name);
    if (it == names_.end()) {
        return Missing(path);
    }
    Status status = Attach(it->second, path, false, file);
    if (status && facts != nullptr) {
        (*file)->Facts(facts);
    }
    return status;
}

Status MemoryFileSystem::OpenLocked(const std::string& path, std::unique_ptr<File>* file,
                                    bool* created) {
    // Cleared before anything can fail, so each early return leaves it false.
    if (created != nullptr) {
        *created = false;
    }
    const std::string name = Follow(path);
    if (directories_.count(name) != 0) {
        return Status::Failure(Status::Kind::kNotRegular, path);
    }
    auto it = names_.find(name);
    if (it != names_.end()) {
        return Attach(it->second, path, true, file);
    }
    // Tested only once the name is known to be missing, so existing files still open under
    // FailCreate. Because `name` was followed, a link to a missing file creates its target.
    if (FailCreate || name.empty()) {
        return Status::Failure(Status::Kind::kAccessDenied, path);
    }
    it = names_.emplace(name, NewNode()).first;
    Status status = Attach(it->second, path, true, file);
    if (created != nullptr) {
        *created = static_cast<bool>(status);
    }
    return status;
}

Status MemoryFileSystem::CreateNewLocked(const std::string& path, std::unique_ptr<File>* file) {
    // Links are not followed here: a link takes up the name even when its target is missing.
    if (names_.count(path) != 0 || links_.count(path) != 0 || directories_.count(path) != 0) {
        return Status::Failure(Status::Kind::kExists, path);
    }
    if (FailCreate || path.empty()) {
        return Status::Failure(Status::Kind::kAccessDenied, path);
    }
    auto node = NewNode();
    names_[path] = node;
    return Attach(node, path, true, file);
}

Status MemoryFileSystem::OpenForAppending(const std::string& path, std::unique_ptr<File>* file,
                                          FileFacts* facts) {
    if (links_.count(path) != 0) {
        return Status::Failure(Status::Kind::kInvalid, path, "a symbolic link");
    }
    if (directories_.count(path) != 0) {
        return Status::Failure(Status::Kind::kNotRegular, path);
    }
    auto it = names_.find(path);
    if (it == names_.end()) {
        if (FailCreate || path.empty()) {
            return Status::Failure(Status::Kind::kAccessDenied, path);
        }
        it = names_.emplace(path, NewNode()).first;
        it->second->Mode = 0600;
    }
    // Not locked: appenders share the file, as O_APPEND writers do.
    *file = std::make_unique<OpenFile>(this, it->second, true, false);
    if (facts != nullptr) {
        (*file)->Facts(facts);
    }
    return Status::Ok();
}

Status MemoryFileSystem::CreateTemporary(const std::string& prefix, std::unique_ptr<File>* file,
                                         std::string* name) {
    if (FailCreate) {
        return Status::Failure(Status::Kind::kAccessDenied, prefix);
    }
    std::string candidate;
    do {
        // The remainder runs from 0 to 899999, so the tail has six digits, from 100000 to 999999.
        // The loop passes over names already in use as files, links or directories.
        candidate = prefix + std::to_string(100000 + temporaries_++ % 900000);
    } while (names_.count(candidate) != 0 || links_.count(candidate) != 0 ||
             directories_.count(candidate) != 0);
    auto node = NewNode();
    node->Mode = 0600;
    names_[candidate] = node;
    *name = candidate;
    // Not locked: a temporary is its maker's alone by its name.
    *file = std::make_unique<OpenFile>(this, node, true, false);
    return Status::Ok();
}

Status MemoryFileSystem::Remove(const std::string& path) {
    return names_.erase(path) != 0 ? Status::Ok() : Missing(path);
}

Status MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
    auto it = names_.find(from);
    if (it == names_.end()) {
        return Missing(from);
    }
    if (FailRename) {
        return Status::Failure(Status::Kind::kFailed, to);
    }
    if (directories_.count(to) != 0) {
        return Status::Failure(Status::Kind::kNotRegular, to);
    }
    // Keeps the node alive once its old name is erased. Inserting only after the erase also lets a
    // file be renamed to its own name.
    std::shared_ptr<Node> node = it->second;
    names_.erase(it);
    // A link at the destination is replaced itself and its target left alone. If it stayed,
    // opening `to` would follow it past the renamed file.
    links_.erase(to);
    names_[to] = node;
    return Status::Ok();
}

Status MemoryFileSystem::Stat(const std::string& path, FileFacts* facts) {
    const std::string name = Follow(path);
    *facts = FileFacts{};
    if (directories_.count(name) != 0) {
        facts->Directory = true;
        facts->Mode = 0755;
        return Status::Ok();
    }
    auto it = names_.find(name);
    if (it == names_.end()) {
        return Missing(path);
    }
    facts->Regular = true;
    facts->Size = static_cast<int64_t>(it->second->Bytes.size());
    facts->Mode = it->second->Mode;
    facts->Device = 1;
    facts->Inode = it->second->Inode;
    return Status::Ok();
}

bool MemoryFileSystem::NamesFile(File& file, const std::string& path) {
    auto* open = dynamic_cast<OpenFile*>(&file);
    auto name = names_.find(Follow(path));
    // Compares nodes, not names: once another file is renamed over `path`, a File opened there
    // earlier no longer matches. A File of another class gives a null cast and so false.
    return open != nullptr && name != names_.end() && name->second == open->Target();
}

std::string MemoryFileSystem::ResolveLinks(const std::string& path) {
    return Follow(path);
}

int MemoryFileSystem::Mode(const std::string& path) const {
    // Looks up the exact name without following links, as do SetMode, Exists, Contents and
    // SetContents below.
    auto it = names_.find(path);
    return it == names_.end() ? -1 : static_cast<int>(it->second->Mode);
}

void MemoryFileSystem::SetMode(const std::string& path, int mode) {
    auto it = names_.find(path);
    if (it != names_.end()) {
        it->second->Mode = static_cast<uint32_t>(mode);
    }
}

void MemoryFileSystem::MakeLink(const std::string& path, const std::string& target) {
    links_[path] = target;
}

void MemoryFileSystem::MakeDirectory(const std::string& path) {
    directories_.insert(path);
}

bool MemoryFileSystem::Exists(const std::string& path) const {
    return names_.count(path) != 0;
}

std::string MemoryFileSystem::Contents(const std::string& path) const {
    auto it = names_.find(path);
    return it == names_.end() ? std::string() : it->second->Bytes;
}

void MemoryFileSystem::SetContents(const std::string& path, std::string bytes) {
    auto it = names_.find(path);
    if (it == names_.end()) {
        it = names_.emplace(path, NewNode()).first;
    }
    // An existing node is kept, so Files already open on it see the new bytes. Neither the lock
    // nor the write budget is consulted.
    it->second->Bytes = std::move(bytes);
}
