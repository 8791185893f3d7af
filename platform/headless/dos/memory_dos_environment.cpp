/*
 * Keeps a DOS file system in memory: nodes_ holds names, attributes and times under upper-cased
 * path keys, and files_ holds the bytes of files under the same keys, so a change to one must be
 * matched in the other. Create hands out an OutputFile that fills a temporary node beside the
 * destination; its Commit then puts the bytes in the destination's place. Faults set for a path
 * are copied when a file is opened or created. Open files share the file store, a drive's
 * free-space counter and the open count with the environment, so they can outlive it.
 */
#include "platform/headless/dos/memory_dos_environment.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos/dos_error.h"
#include "platform/text.h"

namespace {

// Counts itself among the environment's open files while it lives.
class OpenMark {
  public:
    explicit OpenMark(std::shared_ptr<int> count) : count_(std::move(count)) { ++*count_; }
    ~OpenMark() { --*count_; }
    // A copy would lower the count a second time for a single raise.
    OpenMark(const OpenMark&) = delete;
    OpenMark& operator=(const OpenMark&) = delete;

  private:
    // Shared, so the destructor still has a counter to lower when the environment has gone first.
    std::shared_ptr<int> count_;
};

// Reads a file of the environment's file store as it was when opened; it
// keeps the store alive, so it outlives the environment.
class MemorySource : public ReadStream {
  public:
    MemorySource(std::shared_ptr<MemoryFileSystem> files, std::unique_ptr<File> file,
                 int64_t read_limit, std::shared_ptr<int> count)
        : files_(std::move(files)),
          file_(std::move(file)),
          size_(static_cast<uint64_t>(std::max<int64_t>(file_->Length(), 0))),
          limit_(read_limit),
          mark_(std::move(count)) {}

    // Reads up to the smaller of the file's end and the fault limit. With a limit of 10 in a
    // 100-byte file, a 64-byte read returns 10 and the next one fails with EIO. Without a limit,
    // reading at the end returns 0.
    long Read(uint8_t* buf, size_t size) override {
        if (limit_ >= 0 && pos_ >= static_cast<uint64_t>(limit_)) {
            errno = EIO;  // what a failed read(2) leaves
            return -1;
        }
        // pos_ never passes size_, because Seek refuses it, so this unsigned subtraction cannot
        // wrap.
        uint64_t n = std::min<uint64_t>(size, size_ - pos_);
        if (limit_ >= 0) {
            n = std::min<uint64_t>(n, static_cast<uint64_t>(limit_) - pos_);
        }
        size_t got = 0;
        if (n > 0 && !file_->ReadAt(static_cast<int64_t>(pos_), buf, n, &got)) {
            errno = EIO;
            return -1;
        }
        pos_ += got;
        return static_cast<long>(got);
    }

    // The end itself is a valid place, from which Read returns 0. An offset beyond it is refused
    // and leaves the position unchanged.
    bool Seek(uint64_t offset) override {
        if (offset > size_) {
            return false;
        }
        pos_ = offset;
        return true;
    }
    int64_t Size() const override { return static_cast<int64_t>(size_); }

  private:
    std::shared_ptr<MemoryFileSystem> files_;  // outlives file_
    std::unique_ptr<File> file_;
    uint64_t size_;  // the length when opened
    uint64_t pos_ = 0;
    // Offset at which reads start to fail; negative means no fault.
    int64_t limit_;
    OpenMark mark_;
};

// The reason a system would give for the DOS error `code`; the texts are
// looked up once, not for every refusal.
const std::string& ReasonOf(int code) {
    // strerror may reuse its buffer on a later call, so the texts are copied. Being static, they
    // also outlive the reference this function returns.
    static const std::string kNotFound = strerror(ENOENT);
    static const std::string kDenied = strerror(EACCES);
    static const std::string kFailed = strerror(EIO);
    switch (code) {
        case kDosFileNotFound:
        case kDosPathNotFound:
            return kNotFound;
        case kDosAccessDenied:
            return kDenied;
        // Codes without a case of their own, kDosInvalidDrive among them, read as a general I/O
        // error; the DOS code itself still travels in the Status.
        default:
            return kFailed;
    }
}

// The failure that answers `code`, told as its reason.
Status Refused(int code) {
    return DosFailure(code, ReasonOf(code));
}

}  // namespace

// Writes into the temporary node it was made with; Commit moves the bytes
// to the destination's node. Once the environment has gone, Write still
// takes bytes and Commit fails.
class MemoryDosEnvironment::OutputFile : public DosOutputFile {
  public:
    // `key` and `name` are the destination's key and last component.
    OutputFile(std::weak_ptr<MemoryDosEnvironment*> env, std::string key, std::string name,
               std::string temp_key, std::string linux_path,
               std::shared_ptr<MemoryFileSystem> files, std::unique_ptr<File> file,
               std::shared_ptr<int64_t> free, const Faults& faults, DosDateTime now,
               std::shared_ptr<int> count)
        : env_(std::move(env)),
          key_(std::move(key)),
          name_(std::move(name)),
          tempKey_(std::move(temp_key)),
          linuxPath_(std::move(linux_path)),
          files_(std::move(files)),
          file_(std::move(file)),
          free_(std::move(free)),
          faults_(faults),
          stamp_(now),
          mark_(std::move(count)) {}
    ~OutputFile() override {
        // Without a successful Commit the file is undone: its bytes go back to the drive's free
        // space, and the temporary leaves both the file store and, if the environment still lives,
        // the node table.
        if (!committed_) {
            *free_ += static_cast<int64_t>(written_);
            file_.reset();
            files_->Remove(tempKey_);
            if (const auto env = env_.lock()) {
                (*env)->nodes_.erase(tempKey_);
            }
        }
    }

    // Takes as many bytes as free space and the write fault allow, and returns that count; a short
    // count leaves its reason in why_. With a WriteLimit of 100 and 90 bytes written, a 64-byte
    // write on a roomy drive takes 10, and the next takes 0.
    size_t Write(const uint8_t* data, size_t size) override {
        if (committed_) {
            return 0;
        }
        // The counter is signed and can be set below zero; that counts as a full drive instead of
        // turning into a huge unsigned number.
        uint64_t n = std::min<uint64_t>(size, static_cast<uint64_t>(std::max<int64_t>(*free_, 0)));
        why_ = n < size ? strerror(ENOSPC) : why_;
        if (faults_.WriteLimit >= 0) {
            const uint64_t limit = static_cast<uint64_t>(faults_.WriteLimit);
            // Taking the minimum first keeps the subtraction from wrapping below zero.
            const uint64_t room = limit - std::min(written_, limit);
            // The fault's reason replaces the full-drive one only when the fault is the tighter of
            // the two limits.
            why_ = room < n ? strerror(EIO) : why_;
            n = std::min(n, room);
        }
        if (n > 0 && !file_->WriteAt(static_cast<int64_t>(written_), data, n)) {
            why_ = strerror(EIO);
            return 0;
        }
        *free_ -= static_cast<int64_t>(n);
        written_ += n;
        return static_cast<size_t>(n);
    }

    // Only remembered here; Commit puts it on the node. Without this call the file gets the
    // environment's time from when it was created.
    Status SetFileTime(DosDateTime stamp) override {
        stamp_ = stamp;
        return Status::Ok();
    }
    Status SetAttributes(uint16_t attributes) override {
        // Other bits are dropped without an error; Commit adds the archive bit itself.
        attributes_ = attributes & (kDosReadOnly | kDosExecutable);
        return Status::Ok();
    }

    // Checks everything before touching the stores. A refusal leaves committed_ false, so the
    // destructor still removes the temporary. A second Commit after a successful one is refused.
    Status Commit() override {
        const auto env = env_.lock();
        // An injected error is reported with its own code; a lost environment or a repeated Commit
        // gets the general failure.
        const int fault = faults_.CommitError != 0 ? faults_.CommitError : kDosGeneralFailure;
        if (env == nullptr || committed_ || faults_.CommitError != 0) {
            return Refuse(fault);
        }
        MemoryDosEnvironment& dos = **env;
        const std::string& key = key_;  // the destination's
        // The destination is looked up again because it may have appeared, become read-only or
        // lost its directory since Create checked it.
        auto it = dos.nodes_.find(key);
        if (it != dos.nodes_.end() &&
            (it->second.Directory || (it->second.Attributes & kDosReadOnly) != 0)) {
            return Refuse(kDosAccessDenied);
        }
        const int parent = dos.ParentError(key);
        if (parent != kDosOk) {
            return Refuse(parent);
        }
        Node file;
        file.Name = name_;
        if (it != dos.nodes_.end()) {
            // Replacing a file keeps the spelling it already had: committing "readme.txt" over
            // "README.TXT" leaves the name "README.TXT".
            file.Name = it->second.Name;
            FileFacts old;
            if (files_->Stat(key, &old)) {
                *free_ += old.Size;
            }
        }
        if (!files_->Rename(tempKey_, key)) {
            return Refuse(kDosGeneralFailure);
        }
        file_.reset();
        file.Attributes = kDosArchive | attributes_;
        file.Stamp = stamp_;
        // The bytes now sit under the destination's key, so the temporary's node must go too, or
        // it would name a file the store no longer has.
        dos.nodes_.erase(tempKey_);
        dos.nodes_[key] = file;
        // From here on the destructor must not give back the space or remove anything.
        committed_ = true;
        return Status::Ok();
    }

    std::string LinuxPath() const override { return linuxPath_; }
    std::string FailureReason() const override { return why_; }

  private:
    Status Refuse(int code) {
        why_ = ReasonOf(code);
        return DosFailure(code, why_);
    }

    // Expires with the environment, which is how Commit and the destructor learn that nodes_ can
    // no longer be reached.
    std::weak_ptr<MemoryDosEnvironment*> env_;
    std::string key_;
    std::string name_;
    std::string tempKey_;
    std::string linuxPath_;
    std::shared_ptr<MemoryFileSystem> files_;  // outlives file_
    std::unique_ptr<File> file_;               // the temporary's
    // The same counter the drive holds, so each write shows at once in FreeSpace, and a change by
    // SetFreeSpace affects files already open.
    std::shared_ptr<int64_t> free_;
    Faults faults_;
    DosDateTime stamp_;
    uint16_t attributes_ = 0;
    // Both the offset of the next write and the amount the destructor gives back.
    uint64_t written_ = 0;
    bool committed_ = false;
    std::string why_;
    OpenMark mark_;
};

MemoryDosEnvironment::MemoryDosEnvironment() {
    MapDrive('A', "/dos/a");
    MapDrive('C', "/dos/c");
    // AddDirectory refuses an unmapped drive, so the drives are mapped first.
    AddDirectory(system_);
}

// Mapping a letter again starts with an empty drive: the old nodes and bytes go first. It also
// gets a new free-space counter, while output files still open from the old mapping keep theirs.
void MemoryDosEnvironment::MapDrive(char drive, std::string linux_root, int64_t free_bytes) {
    drive = AsciiUpper(drive);
    UnmapDrive(drive);
    drives_[drive] = Drive{std::move(linux_root), std::make_shared<int64_t>(free_bytes)};
    Node root;
    root.Directory = true;
    root.Attributes = 0;
    // The root's key is the bare "C:", without a backslash. Every mapped drive needs this node,
    // since ParentError looks it up for entries at the top level.
    nodes_[std::string{drive, ':'}] = root;
}

void MemoryDosEnvironment::UnmapDrive(char drive) {
    drive = AsciiUpper(drive);
    drives_.erase(drive);
    std::string prefix{drive, ':'};
    // Keys are sorted and "C:" comes before every longer key of that drive, so the walk starts at
    // the root and stops at the first other letter.
    for (auto it = nodes_.lower_bound(prefix); it != nodes_.end() && it->first[0] == drive;) {
        // Directories exist only as nodes; the file store knows nothing of them.
        if (!it->second.Directory) {
            files_->Remove(it->first);
        }
        it = nodes_.erase(it);
    }
}

void MemoryDosEnvironment::SetFreeSpace(char drive, int64_t bytes) {
    auto it = drives_.find(AsciiUpper(drive));
    if (it != drives_.end()) {
        *it->second.Free = bytes;
    }
}

// Builds the key under which both stores file a path, so that lookups ignore ASCII case:
// "C:\Windows\win.ini" becomes "C:\WINDOWS\WIN.INI", and the root becomes "C:". On a path that
// does not parse it returns false and leaves both outputs alone.
bool MemoryDosEnvironment::Key(std::string_view dos_path, std::string* key, DosPath* parsed) {
    DosPath path;
    if (!ParseDosPath(dos_path, &path)) {
        return false;
    }
    *key = std::string{path.Drive, ':'};
    key->reserve(dos_path.size() + 1);  // what the parts can come to
    for (const std::string& part : path.Components) {
        *key += '\\';
        const size_t at = key->size();
        *key += part;
        for (size_t i = at; i < key->size(); ++i) {
            (*key)[i] = AsciiUpper((*key)[i]);
        }
    }
    if (parsed != nullptr) {
        *parsed = std::move(path);
    }
    return true;
}

// "C:\A\B" gives "C:\A", "C:\A" gives "C:", and "C:" gives an empty view. The result points into
// `key`, which must outlive it.
std::string_view MemoryDosEnvironment::ParentKey(std::string_view key) {
    size_t slash = key.rfind('\\');
    return slash == std::string_view::npos ? std::string_view() : key.substr(0, slash);
}

// Tells why an entry could not exist at `key`: an unmapped drive, or a parent that is missing or
// is a file. The key must not be empty.
int MemoryDosEnvironment::ParentError(const std::string& key) const {
    if (!Mapped(key[0])) {
        return kDosInvalidDrive;
    }
    auto it = nodes_.find(ParentKey(key));
    return it != nodes_.end() && it->second.Directory ? kDosOk : kDosPathNotFound;
}

// On success `node` points into nodes_, so use it before that entry is erased. On failure it is
// null, and the code tells a missing file from a missing directory or drive.
Status MemoryDosEnvironment::Find(std::string_view dos_path, Node** node) {
    *node = nullptr;
    std::string key;
    if (!Key(dos_path, &key)) {
        return Refused(kDosPathNotFound);
    }
    auto it = nodes_.find(key);
    if (it != nodes_.end()) {
        *node = &it->second;
        return Status::Ok();
    }
    int parent = ParentError(key);
    return Refused(parent == kDosOk ? kDosFileNotFound : parent);
}

const MemoryDosEnvironment::Node* MemoryDosEnvironment::FindConst(std::string_view dos_path) const {
    std::string key;
    if (!Key(dos_path, &key)) {
        return nullptr;
    }
    auto it = nodes_.find(key);
    return it == nodes_.end() ? nullptr : &it->second;
}

// Makes the entry when there is none; the path need not exist, so a fault can be set before its
// file is made.
MemoryDosEnvironment::Faults& MemoryDosEnvironment::FaultEntry(std::string_view dos_path) {
    std::string key;
    Key(dos_path, &key);
    return faults_[key];
}

MemoryDosEnvironment::Faults MemoryDosEnvironment::FaultsOf(std::string_view dos_path) const {
    // Most runs set none: no key to make, and no entry left behind.
    if (faults_.empty()) {
        return Faults();
    }
    std::string key;
    Key(dos_path, &key);
    const auto it = faults_.find(key);
    return it == faults_.end() ? Faults() : it->second;
}

// Makes each missing directory along the path, and leaves existing ones with their name and time.
// A file in the way makes it fail; the root alone succeeds without adding anything.
bool MemoryDosEnvironment::AddDirectory(std::string_view dos_path) {
    std::string key;
    DosPath path;
    if (!Key(dos_path, &key, &path) || !Mapped(path.Drive)) {
        return false;
    }
    std::string prefix{path.Drive, ':'};
    for (const std::string& part : path.Components) {
        prefix += '\\';
        prefix += AsciiUpper(part);
        auto it = nodes_.find(prefix);
        if (it == nodes_.end()) {
            Node dir;
            dir.Directory = true;
            dir.Name = part;
            dir.Attributes = 0;
            dir.Stamp = now_;
            nodes_[prefix] = dir;
        } else if (!it->second.Directory) {
            return false;
        }
    }
    return true;
}

// Puts a file in place directly, making its parent directories and replacing an existing file even
// if it is read-only. The drive's free space is not charged.
bool MemoryDosEnvironment::AddFile(std::string_view dos_path, std::string bytes,
                                   uint16_t attributes, DosDateTime stamp) {
    std::string key;
    DosPath path;
    if (!Key(dos_path, &key, &path) || path.Components.empty()) {
        return false;
    }
    DosPath parent = path;
    parent.Components.pop_back();
    if (!AddDirectory(FormatDosPath(parent))) {
        return false;
    }
    auto it = nodes_.find(key);
    if (it != nodes_.end() && it->second.Directory) {
        return false;
    }
    Node file;
    file.Name = path.Components.back();
    files_->Remove(key);  // sources open on the old bytes keep them
    files_->SetContents(key, std::move(bytes));
    file.Attributes = attributes;
    file.Stamp = stamp;
    nodes_[key] = file;
    return true;
}

bool MemoryDosEnvironment::Exists(std::string_view dos_path) const {
    return FindConst(dos_path) != nullptr;
}

bool MemoryDosEnvironment::IsDirectory(std::string_view dos_path) const {
    const Node* node = FindConst(dos_path);
    return node != nullptr && node->Directory;
}

// Answers "" for a missing path or a directory as well as for an empty file; use Exists or
// IsDirectory to tell them apart.
std::string MemoryDosEnvironment::Contents(std::string_view dos_path) const {
    const Node* node = FindConst(dos_path);
    std::string key;
    return node != nullptr && !node->Directory && Key(dos_path, &key) ? files_->Contents(key) : "";
}

void MemoryDosEnvironment::FailOpen(std::string_view dos_path, int dos_error) {
    FaultEntry(dos_path).OpenError = dos_error;
}

void MemoryDosEnvironment::FailCreate(std::string_view dos_path, int dos_error) {
    FaultEntry(dos_path).CreateError = dos_error;
}

// Bytes before `offset` can still be read; an offset of 0 makes the first read fail.
void MemoryDosEnvironment::FailReadAt(std::string_view dos_path, uint64_t offset) {
    FaultEntry(dos_path).ReadLimit = static_cast<int64_t>(offset);
}

void MemoryDosEnvironment::FailWriteAfter(std::string_view dos_path, uint64_t bytes) {
    FaultEntry(dos_path).WriteLimit = static_cast<int64_t>(bytes);
}

void MemoryDosEnvironment::FailCommit(std::string_view dos_path, int dos_error) {
    FaultEntry(dos_path).CommitError = dos_error;
}

// Files already open keep the copy of the faults they were opened with.
void MemoryDosEnvironment::ClearFaults() {
    faults_.clear();
}

std::string MemoryDosEnvironment::LinuxPath(std::string_view dos_path) const {
    DosPath path;
    if (!ParseDosPath(dos_path, &path)) {
        return "";
    }
    return LinuxPathOf(path, dos_path.size());
}

std::string MemoryDosEnvironment::LinuxPathOf(const DosPath& path, size_t text_size) const {
    if (!Mapped(path.Drive)) {
        return "";
    }
    std::string linux_path = drives_.at(path.Drive).Root;
    linux_path.reserve(linux_path.size() + text_size + 1);  // what the parts can come to
    std::string key{path.Drive, ':'};
    key.reserve(text_size + 1);
    bool exists = true;
    for (const std::string& part : path.Components) {
        key += '\\';
        key += AsciiUpper(part);
        // Below a missing component nothing can exist, so the lookups stop there.
        auto it = exists ? nodes_.find(key) : nodes_.end();
        exists = it != nodes_.end();
        linux_path += '/';
        linux_path += exists ? it->second.Name : part;
    }
    return linux_path;
}

// Picks the drive with the longest root that holds the path: with roots "/dos/c" and
// "/dos/c/games", "/dos/c/games/x" belongs to the second. Answers "" when no drive holds it.
std::string MemoryDosEnvironment::DosPathOf(std::string_view linux_path) const {
    char best = 0;
    size_t best_length = 0;
    for (const auto& [letter, drive] : drives_) {
        const std::string& root = drive.Root;
        // The character after the root must be a slash, so "/dos/cd" is not taken for a path under
        // "/dos/c".
        bool holds = linux_path == root ||
                     (linux_path.size() > root.size() &&
                      linux_path.substr(0, root.size()) == root && linux_path[root.size()] == '/');
        if (holds && (best == 0 || root.size() > best_length)) {
            best = letter;
            best_length = root.size();
        }
    }
    if (best == 0) {
        return "";
    }
    std::string dos{best, ':', '\\'};
    for (char c : linux_path.substr(best_length)) {
        if (c != '/') {
            dos += c;
        } else if (dos.back() != '\\') {
            dos += '\\';
        }
    }
    return dos;
}

int64_t MemoryDosEnvironment::FreeSpace(char drive) const {
    auto it = drives_.find(AsciiUpper(drive));
    return it == drives_.end() ? -1 : *it->second.Free;
}

// Gives a Linux directory a drive letter, reusing the one it already has. Only absolute paths are
// accepted; "" also means that no letter was left.
std::string MemoryDosEnvironment::LendDrive(std::string_view linux_dir) {
    std::string dir(linux_dir);
    // Trailing slashes go so that "/mnt/x/" matches a drive rooted at "/mnt/x"; a lone "/" stays.
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    if (dir.empty() || dir[0] != '/') {
        return "";
    }
    for (const auto& [letter, drive] : drives_) {
        if (drive.Root == dir) {
            return std::string{letter, ':', '\\'};
        }
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // C is never lent, even when it is unmapped. With only A and C mapped, the first letter
        // lent is B.
        if (letter != 'C' && !Mapped(letter)) {
            MapDrive(letter, dir);
            return std::string{letter, ':', '\\'};
        }
    }
    return "";
}

Status MemoryDosEnvironment::OpenForReading(std::string_view dos_path,
                                            std::unique_ptr<ReadStream>* stream,
                                            DosFileStamp* stamp) {
    // Checked before the lookup, so an injected open error is reported even for a path that does
    // not exist.
    Faults faults = FaultsOf(dos_path);
    if (faults.OpenError != 0) {
        return Refused(faults.OpenError);
    }
    Node* node = nullptr;
    if (Status found = Find(dos_path, &node); !found) {
        return found;
    }
    if (node->Directory) {
        return Refused(kDosAccessDenied);
    }
    if (stamp != nullptr) {
        // The archive bit is reported whether or not the node has it; stored bits other than
        // read-only and executable are left out.
        stamp->Attributes = (node->Attributes & (kDosReadOnly | kDosExecutable)) | kDosArchive;
        stamp->HasTime = true;
        stamp->Time = node->Stamp;
    }
    std::string key;
    std::unique_ptr<File> file;
    if (!Key(dos_path, &key) || !files_->OpenForReading(key, &file)) {
        return Refused(kDosFileNotFound);
    }
    *stream =
        std::make_unique<MemorySource>(files_, std::move(file), faults.ReadLimit, open_count_);
    return Status::Ok();
}

// The checks run from path to drive to root, then the injected fault, then the destination or its
// parent; the first that fails decides the code. The destination itself stays untouched until
// Commit.
Status MemoryDosEnvironment::Create(std::string_view dos_path,
                                    std::unique_ptr<DosOutputFile>* file) {
    std::string key;
    DosPath path;
    int code = kDosOk;
    Faults faults = FaultsOf(dos_path);
    if (!Key(dos_path, &key, &path)) {
        code = kDosPathNotFound;
    } else if (!Mapped(path.Drive)) {
        code = kDosInvalidDrive;
    } else if (path.Components.empty()) {
        code = kDosAccessDenied;  // the root, a directory
    } else if (faults.CreateError != 0) {
        code = faults.CreateError;
    } else if (auto it = nodes_.find(key); it != nodes_.end()) {
        const Node& node = it->second;
        code = node.Directory || (node.Attributes & kDosReadOnly) != 0 ? kDosAccessDenied : kDosOk;
    } else {
        code = ParentError(key);
    }
    if (code != kDosOk) {
        return Refused(code);
    }
    // The temporary, as docs/dos-environment.md names it, with a counter
    // for its tail.
    const std::string& name = path.Components.back();
    char tail[16];
    // The first temporary is numbered 000001, so "readme.txt" gets ".readme.txt.install-000001".
    // The modulo holds the tail to six digits, which fit the buffer.
    snprintf(tail, sizeof tail, "%06u", ++temporaries_ % 1000000);
    Node temp;
    temp.Name.reserve(name.size() + 16);
    temp.Name += '.';
    temp.Name += name;
    temp.Name += ".install-";
    temp.Name += tail;
    temp.Stamp = now_;
    // The temporary lies in the destination's own directory, so List shows it until Commit or the
    // destructor removes it.
    std::string tempKey(ParentKey(key));
    tempKey += '\\';
    tempKey += AsciiUpper(temp.Name);
    std::unique_ptr<File> bytes;
    files_->Remove(tempKey);  // a stale one of the same name, made and left by a test
    if (!files_->CreateNewLocked(tempKey, &bytes)) {
        return Refused(kDosGeneralFailure);
    }
    // The node is added only after the store made the file, so a refusal above leaves no node
    // without bytes.
    nodes_[tempKey] = temp;
    *file = std::make_unique<OutputFile>(
        self_, key, name, tempKey, LinuxPathOf(path, dos_path.size()), files_, std::move(bytes),
        drives_.at(path.Drive).Free, faults, now_, open_count_);
    return Status::Ok();
}

// Paths that differ only in ASCII case are the same file, but two equal paths to something missing
// are not.
bool MemoryDosEnvironment::SameFile(std::string_view dos_path, std::string_view other) const {
    std::string a;
    std::string b;
    return Key(dos_path, &a) && Key(other, &b) && a == b && nodes_.count(a) != 0;
}

std::vector<std::string> MemoryDosEnvironment::List(std::string_view dos_path) const {
    std::string key;
    std::vector<std::string> names;
    if (!Key(dos_path, &key)) {
        return names;
    }
    for (const auto& [k, node] : nodes_) {
        // Only direct children pass: for "C:\A", "C:\A\B" does, while "C:\AB" lacks the backslash
        // after the prefix and "C:\A\B\C" has one too many.
        if (k.size() > key.size() && k.compare(0, key.size(), key) == 0 && k[key.size()] == '\\' &&
            k.find('\\', key.size() + 1) == std::string::npos) {
            names.push_back(node.Name);
        }
    }
    return names;
}

// Makes one level only, unlike AddDirectory: the parent must exist, and an existing file or
// directory of that name is refused.
Status MemoryDosEnvironment::MakeDirectory(std::string_view dos_path) {
    std::string key;
    DosPath path;
    if (!Key(dos_path, &key, &path)) {
        return Refused(kDosPathNotFound);
    }
    if (!Mapped(path.Drive)) {
        return Refused(kDosInvalidDrive);
    }
    if (nodes_.count(key) != 0) {
        return Refused(kDosAccessDenied);
    }
    int parent = ParentError(key);
    if (parent != kDosOk) {
        return Refused(parent);
    }
    Node dir;
    dir.Directory = true;
    // There is a last component here: a mapped drive's root is already in nodes_, so the existence
    // check has turned the root away.
    dir.Name = path.Components.back();
    dir.Attributes = 0;
    dir.Stamp = now_;
    nodes_[key] = dir;
    return Status::Ok();
}

Status MemoryDosEnvironment::GetAttributes(std::string_view dos_path, uint16_t* attributes) {
    Node* node = nullptr;
    if (Status found = Find(dos_path, &node); !found) {
        return found;
    }
    // Exactly one of the directory and archive bits is added, by the node's kind; other stored
    // bits are not reported.
    uint16_t kept = node->Attributes & (kDosReadOnly | kDosExecutable);
    *attributes = kept | (node->Directory ? kDosDirectory : kDosArchive);
    return Status::Ok();
}

Status MemoryDosEnvironment::SetAttributes(std::string_view dos_path, uint16_t attributes) {
    Node* node = nullptr;
    if (Status found = Find(dos_path, &node); !found) {
        return found;
    }
    // Bits outside this mask keep their stored value and a request to change them is ignored
    // without an error, so the executable bit cannot be set on a directory.
    uint16_t settable = node->Directory ? kDosReadOnly : (kDosReadOnly | kDosExecutable);
    node->Attributes = (node->Attributes & ~settable) | (attributes & settable);
    return Status::Ok();
}

Status MemoryDosEnvironment::GetFileTime(std::string_view dos_path, DosDateTime* stamp) {
    Node* node = nullptr;
    if (Status found = Find(dos_path, &node); !found) {
        return found;
    }
    *stamp = node->Stamp;
    return Status::Ok();
}

// Changes directories as well as files, and takes effect even on a read-only node.
Status MemoryDosEnvironment::SetFileTime(std::string_view dos_path, DosDateTime stamp) {
    Node* node = nullptr;
    if (Status found = Find(dos_path, &node); !found) {
        return found;
    }
    node->Stamp = stamp;
    return Status::Ok();
}
