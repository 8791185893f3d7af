#include "installer/install_recorder.h"

#include <ctime>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/files/file_copy.h"
#include "platform/files/make_directories.h"
#include "platform/files/path_facts.h"
#include "platform/files/profile_file.h"

namespace {

// The bytes of a copied file hashed on the copy's thread; the rest of a
// larger file is hashed on a thread of its own.
constexpr uint64_t kHashedOnTheSpot = 128 * 1024;
// The files hashed behind the copy at once.
constexpr size_t kHashThreads = 4;

// The DOS path of the folder `up` levels above `dos` (for showing only).
std::string DosParent(std::string dos, size_t up) {
    for (size_t i = 0; i < up; ++i) {
        const size_t slash = dos.rfind('\\');
        if (slash == std::string::npos) {
            return std::string();
        }
        dos.resize(slash);
    }
    return dos;
}

}  // namespace

InstallRecorder::InstallRecorder(const DosEnvironment& dos, std::string recordsDir,
                                 std::string program, std::function<void(const std::string&)> warn)
    : dos_(dos),
      recordsDir_(std::move(recordsDir)),
      program_(std::move(program)),
      warn_(std::move(warn)),
      hashes_(kHashThreads, [this](const RecordEntry& line) { Append(line); }) {}

InstallRecorder::~InstallRecorder() {
    Settle();
}

void InstallRecorder::Installing(const ScriptRoot& script) {
    // A step begins: what the last one did is all in the record first.
    Settle();
    if (!product_.empty()) {
        return;
    }
    for (const ScriptString* name :
         {&script.ProductName, &script.MessageCaption, &script.BannerTitle}) {
        if (name->Present() && !name->View().empty()) {
            product_ = name->Str();
            return;
        }
    }
    product_ = "Unnamed product";
}

bool InstallRecorder::Recording() const {
    return file_.IsOpen() || !(failed_ || product_.empty() || recordsDir_.empty());
}

bool InstallRecorder::Ready() {
    if (file_.IsOpen()) {
        return true;
    }
    if (!Recording()) {
        return false;
    }
    const std::string folder = recordsDir_ + "/" + RecordFolderName(product_);
    if (const Status made = MakeDirectories(folder, 0700); !made) {
        Fail(made.ToString());
        return false;
    }
    const std::string path = folder + "/" + std::string(kRecordFile);
    if (const Status opened = file_.Open(path); !opened) {
        Fail(opened.ToString());
        return false;
    }
    folder_ = folder;
    std::string start;
    if (file_.SizeAtOpen() == 0) {
        start = RecordStart(product_);
    } else {
        // A line cut short by a killed run is ended, so it stays one
        // damaged line instead of spoiling the next.
        std::vector<uint8_t> bytes;
        if (ReadWholeFile(path, &bytes) && !bytes.empty() && bytes.back() != '\n') {
            start.push_back('\n');
        }
    }
    RecordEntry run;
    run.Type = RecordEntry::Kind::kRun;
    run.Time = static_cast<int64_t>(std::time(nullptr));
    if (const Status appended = file_.Append(start + FormatRecordLine(run)); !appended) {
        Fail(appended.ToString());
        return false;
    }
    // The installer beside the record, so that uninstalling needs no disk;
    // its window program too, which the menu's uninstall entry starts.
    if (!program_.empty()) {
        const std::string beside = program_.substr(0, program_.find_last_of('/') + 1);
        Status kept = PutFileCopy(program_, folder + "/" + std::string(kRecordProgram), 0755);
        if (kept) {
            kept = PutFileCopy(beside + std::string(kRecordWindowProgram),
                               folder + "/" + std::string(kRecordWindowProgram), 0755);
        }
        if (kept) {
            programKept_ = true;
        } else {
            warn_("cannot keep a copy of the installer beside its record: " + kept.ToString());
        }
    }
    return true;
}

void InstallRecorder::Fail(const std::string& err) {
    if (!failed_) {
        failed_ = true;
        warn_(
            "the installation record cannot be written, so this installation cannot be "
            "uninstalled: " +
            err);
    }
}

void InstallRecorder::Append(const RecordEntry& entry) {
    // A file line tells of a change already made, so it may wait and go out
    // in one write with the next line, which must be in the file first.
    held_ += FormatRecordLine(entry);
    if (entry.Type != RecordEntry::Kind::kFile) {
        PutHeld();
    }
}

void InstallRecorder::PutHeld() {
    if (held_.empty()) {
        return;
    }
    if (const Status appended = file_.Append(held_); !appended) {
        Fail(appended.ToString());
    }
    held_.clear();
}

void InstallRecorder::WillWrite(const std::string& dos, const std::string& linuxPath,
                                DosEnvironment::Seen seen) {
    if (!Ready()) {
        return;
    }
    const size_t slash = linuxPath.rfind('/');
    const std::string parent =
        slash == std::string::npos ? std::string() : linuxPath.substr(0, slash);
    const std::vector<std::string> missing =
        knownFolders_.count(parent) != 0 ? std::vector<std::string>() : MissingParents(linuxPath);
    knownFolders_.insert(parent);
    for (size_t i = 0; i < missing.size(); ++i) {
        RecordEntry folder;
        folder.Type = RecordEntry::Kind::kFolder;
        folder.Dos = dos.empty() ? std::string() : DosParent(dos, missing.size() - i);
        folder.Linux = missing[i];
        Append(folder);
    }
    RecordEntry writing;
    writing.Type = RecordEntry::Kind::kWriting;
    writing.Dos = dos;
    writing.Linux = linuxPath;
    writing.Replaces = missing.empty() && (seen == DosEnvironment::Seen::kUnknown
                                               ? PathExists(linuxPath)
                                               : seen == DosEnvironment::Seen::kSomething);
    replaces_[linuxPath] = writing.Replaces;
    Append(writing);
}

void InstallRecorder::Written(const std::string& dos, const std::string& linuxPath, HashOf how) {
    if (!file_.IsOpen()) {
        return;
    }
    RecordEntry file;
    file.Type = RecordEntry::Kind::kFile;
    file.Dos = dos;
    file.Linux = linuxPath;
    const auto it = replaces_.find(linuxPath);
    file.Replaces = it != replaces_.end() && it->second;
    if (it != replaces_.end()) {
        replaces_.erase(it);
    }
    switch (how) {
        case HashOf::kCopied:
            file.Size = copiedSize_;
            file.Sha256 = copied_.FinalHex();
            break;
        case HashOf::kCopiedBehind:
            hashes_.EndAdded(std::move(file));
            return;
        case HashOf::kReadBackBehind:
            // Read through a descriptor opened now: a later file put at its
            // path (always a new file there) is not what is hashed.
            if (const int fd = OpenRegularFile(linuxPath); fd >= 0) {
                hashes_.EndReadBack(std::move(file), fd);
            } else {
                hashes_.Drop();
            }
            return;  // without a line, the writing line stands for it
        case HashOf::kReadBack:
            if (!HashFileAt(linuxPath, &file.Size, &file.Sha256)) {
                return;
            }
            break;
    }
    // Two lines of one path stay in the order of their writes.
    if (hashes_.Holds(linuxPath)) {
        hashes_.Take(true);
    }
    Append(file);
}

void InstallRecorder::WillWriteFile(std::string_view dosPath) {
    lastDos_ = std::string(dosPath);
    // Without a record to write, the file needs no looking up.
    DosEnvironment::Seen seen = DosEnvironment::Seen::kUnknown;
    lastLinux_ = Recording() ? dos_.LinuxPathSeen(dosPath, &seen) : std::string();
    // A file begun that did not end is dropped; the lines hashed so far
    // come, and all of them before a path still in hand is written again.
    hashes_.Drop();
    hashes_.Take(hashes_.Holds(lastLinux_));
    copied_ = Sha256();
    copiedSize_ = 0;
    whole_ = true;
    if (!lastLinux_.empty()) {
        WillWrite(lastDos_, lastLinux_, seen);
    }
}

void InstallRecorder::ChunkCopied(const uint8_t* data, size_t size) {
    if (data == nullptr) {
        whole_ = false;
    } else if (!whole_ || !file_.IsOpen()) {
        return;
    } else if (hashes_.Begun()) {
        hashes_.Add(data, size);
    } else if (copiedSize_ + size <= kHashedOnTheSpot) {
        copied_.Update(data, size);
        copiedSize_ += size;
    } else {
        hashes_.Begin(copied_, copiedSize_);
        hashes_.Add(data, size);
    }
}

void InstallRecorder::FileWritten(std::string_view dosPath) {
    // The file announced last is the one written, as the copy goes.
    const bool last = dosPath == lastDos_;
    const std::string linuxPath = !file_.IsOpen() ? std::string()
                                  : last          ? lastLinux_
                                                  : dos_.LinuxPath(dosPath);
    if (!linuxPath.empty()) {
        const HashOf how = !last             ? HashOf::kReadBack
                           : !whole_         ? HashOf::kReadBackBehind
                           : hashes_.Begun() ? HashOf::kCopiedBehind
                                             : HashOf::kCopied;
        Written(std::string(dosPath), linuxPath, how);
    }
    hashes_.Drop();
    whole_ = false;
}

int InstallRecorder::AskForDisk(const ScriptDisk& disk, const ScriptFile& file) {
    (void)disk;
    (void)file;
    Settle();  // before the copy waits on the user
    return kNoAnswer;
}

void InstallRecorder::DiskError(int32_t code) {
    (void)code;
    Settle();
}

void InstallRecorder::Damaged(const ScriptFile& file) {
    (void)file;
    Settle();
}

void InstallRecorder::Settle() {
    hashes_.Take(true);
    PutHeld();
}

void InstallRecorder::WillWriteIniEntry(std::string_view dosFile, const std::string& linuxFile,
                                        std::string_view section, std::string_view key,
                                        std::string_view value) {
    Settle();
    if (!Ready()) {
        return;
    }
    RecordEntry ini;
    ini.Type = RecordEntry::Kind::kIni;
    ini.Dos = std::string(dosFile);
    ini.Linux = linuxFile;
    ini.Section = std::string(section);
    ini.Key = std::string(key);
    ini.Value = std::string(value);
    std::vector<uint8_t> bytes;
    if (ReadWholeFile(linuxFile, &bytes)) {
        const ProfileText text = ProfileText::Parse(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        ini.Before = text.Get(section, key);
        if (!text.HasSection(section)) {
            // Whether the write puts a blank line before the new section.
            ProfileText undone = text;
            undone.Set(section, key, value);
            undone.Remove(section, key, ProfileText::EmptySection::kDrop);
            ini.NewSection = undone.Serialize() == text.Serialize()
                                 ? RecordEntry::kSectionAdded
                                 : RecordEntry::kSectionAddedWithBlank;
        }
    } else {
        ini.NewFile = !PathExists(linuxFile);
        ini.NewSection = RecordEntry::kSectionAdded;
    }
    Append(ini);
}

void InstallRecorder::GroupsMade(const std::vector<std::string>& groups) {
    Settle();
    if (!file_.IsOpen() || !programKept_ || !entryWriter_) {
        return;
    }
    const std::vector<std::string> argv = {folder_ + "/" + std::string(kRecordProgram),
                                           "--uninstall", product_};
    for (const std::string& group : groups) {
        if (!entryWriter_(group, "Uninstall " + product_, argv)) {
            warn_("cannot add \"Uninstall " + product_ + "\" to the menu group " + group);
        }
    }
}

void InstallRecorder::WillWriteMenuFile(const std::string& path) {
    Settle();
    WillWrite(std::string(), path);
}

void InstallRecorder::MenuFileWritten(const std::string& path) {
    Written(std::string(), path, HashOf::kReadBack);
}

void InstallRecorder::Sync() {
    Settle();
    if (const Status synced = file_.IsOpen() ? file_.Sync() : Status::Ok(); !synced) {
        Fail(synced.ToString());
    }
}
