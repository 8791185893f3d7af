#include "store/raw_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/little_endian.h"
#include "store/field_copy.h"

namespace {

// Writes are gathered and reads are served in chunks of this size.
constexpr size_t kChunk = 64 * 1024;
// A shorter file's read cache is its length rounded up to this: room to
// grow a little, and no more than a few hundred bytes past a small file.
constexpr size_t kPage = 512;

// The temporary that replaces `target`: beside it, named after it and
// ".new", so a stale one is known again. A name too long for that keeps a
// prefix and a hash of the whole name instead: the temporary fits whenever
// the target does.
std::string TemporaryNameFor(const std::string& target) {
    constexpr size_t kNameLimit = kNameMax - 1;
    constexpr std::string_view kSuffix = ".new";
    const size_t slash = target.rfind('/');
    const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    const size_t name_size = target.size() - name_start;
    if (name_size + kSuffix.size() <= kNameLimit) {
        return target + std::string(kSuffix);
    }
    uint32_t hash = 2166136261u;  // FNV-1a
    for (size_t i = name_start; i < target.size(); ++i) {
        hash = (hash ^ static_cast<unsigned char>(target[i])) * 16777619u;
    }
    char tag[10];
    snprintf(tag, sizeof tag, "~%08x", static_cast<unsigned>(hash));
    size_t keep = kNameLimit - kSuffix.size() - (sizeof tag - 1);
    // Never half a UTF-8 character.
    while (keep > 0 && (static_cast<unsigned char>(target[name_start + keep]) & 0xC0) == 0x80) {
        --keep;
    }
    return target.substr(0, name_start + keep) + tag + std::string(kSuffix);
}

}  // namespace

RawFile::RawFile(const char* name, FileSystem* fs)
    : io_(fs != nullptr ? fs : FileSystem::Default()) {
    FileName_[0] = '\0';
    if (name != nullptr && name[0] != '\0') {
        SwitchTo(name);
    }
}

RawFile::~RawFile() {
    Close();
}

void RawFile::Open() {
    if (IsOpen_) {
        Seek(0);
        return;
    }
    created_ = false;
    if (!name_too_long_ && FileName_[0] != '\0') {
        Status_ = io_->OpenLocked(FileName_, &Handle_, &created_);
    } else {
        Status_ = Status::Failure(Status::Kind::kInvalid, FileName_, "no usable file name");
    }
    read_only_ = false;
    IsOpen_ = 1;
    Position_ = 0;
    write_failed_ = false;
    read_failed_ = false;
}

void RawFile::OpenForReading(const char* name) {
    std::string copy(name != nullptr ? name : "");
    Close();
    name_too_long_ = copy.size() >= sizeof(FileName_);
    CopyField(FileName_, sizeof(FileName_), copy.c_str());
    if (!name_too_long_ && FileName_[0] != '\0') {
        Status_ = io_->OpenForReading(FileName_, &Handle_);
    } else {
        Status_ = Status::Failure(Status::Kind::kInvalid, FileName_, "no usable file name");
    }
    created_ = false;
    read_only_ = true;
    IsOpen_ = 1;
    Position_ = 0;
    write_failed_ = false;
    read_failed_ = false;
}

void RawFile::Release() {
    if (Handle_) {
        FlushWrites();
        Handle_.reset();  // the file and its lock go
    }
    Status_ = Status::Failure(Status::Kind::kInvalid, "", "not open");
    read_only_ = false;
    created_ = false;
    write_buffer_.clear();
    read_length_ = 0;
}

void RawFile::Close() {
    if (!IsOpen_) {
        return;
    }
    Release();
    FileName_[0] = '\0';
    name_too_long_ = false;
    IsOpen_ = 0;
}

void RawFile::SwitchTo(const char* name) {
    std::string copy(name != nullptr ? name : "");  // `name` may be FileName_ itself
    Close();
    // A cut path could name another file; one that does not fit is never opened.
    name_too_long_ = copy.size() >= sizeof(FileName_);
    CopyField(FileName_, sizeof(FileName_), copy.c_str());
    Open();
}

void RawFile::Recreate() {
    if (read_only_) {
        return;  // a file opened for reading is never written
    }
    if (!HoldsLock()) {
        std::string name(FileName_);
        bool too_long = name_too_long_;
        Close();
        CopyField(FileName_, sizeof(FileName_), name.c_str());
        name_too_long_ = too_long;
        Open();
    }
    if (HoldsLock()) {
        // The old content goes only while the lock is ours.
        write_buffer_.clear();
        read_length_ = 0;
        if (!Handle_->Truncate(0)) {
            write_failed_ = true;
        }
    }
    Position_ = 0;
}

bool RawFile::FlushWrites() {
    // Every read asks first: the test stays small enough to inline.
    return write_buffer_.empty() || WritePending();
}

bool RawFile::WritePending() {
    bool ok = Handle_ != nullptr &&
              Handle_->WriteAt(write_start_, write_buffer_.data(), write_buffer_.size());
    if (!ok) {
        write_failed_ = true;
    }
    write_buffer_.clear();
    return ok;
}

void RawFile::Write(const void* data, int64_t count) {
    if (!HoldsLock() || count <= 0) {
        return;
    }
    read_length_ = 0;
    if (!write_buffer_.empty() &&
        Position_ != write_start_ + static_cast<int64_t>(write_buffer_.size())) {
        FlushWrites();
    }
    if (write_buffer_.empty()) {
        write_start_ = Position_;
    }
    const char* bytes = static_cast<const char*>(data);
    write_buffer_.insert(write_buffer_.end(), bytes, bytes + count);
    Position_ += count;
    if (write_buffer_.size() >= kChunk) {
        FlushWrites();
    }
}

int64_t RawFile::Read(void* buffer, int64_t count) {
    if (!CanRead() || count <= 0) {
        return 0;
    }
    FlushWrites();
    char* out = static_cast<char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        int64_t cached_end = read_start_ + static_cast<int64_t>(read_length_);
        if (Position_ >= read_start_ && Position_ < cached_end) {
            int64_t n = std::min(count - done, cached_end - Position_);
            std::memcpy(out + done, read_buffer_.get() + (Position_ - read_start_),
                        static_cast<size_t>(n));
            done += n;
            Position_ += n;
            continue;
        }
        int64_t want = count - done;
        if (want >= static_cast<int64_t>(kChunk)) {
            const int64_t n = ReadAt(Position_, out + done, want);
            if (n <= 0) {
                read_failed_ = read_failed_ || n < 0;
                break;
            }
            done += n;
            Position_ += n;
            continue;
        }
        const int64_t n = FillCache(Position_, 0);
        if (n <= 0) {
            read_failed_ = read_failed_ || n < 0;
            break;
        }
    }
    return done;
}

int64_t RawFile::FillCache(int64_t offset, size_t at_least) {
    if (read_capacity_ < kChunk || read_capacity_ < at_least) {
        const auto length = static_cast<size_t>(std::max<int64_t>(Handle_->Length(), 0));
        const size_t need =
            std::max(length >= kChunk ? kChunk : (length / kPage + 1) * kPage, at_least);
        if (need > read_capacity_) {
            read_buffer_ = std::make_unique_for_overwrite<char[]>(need);
            read_capacity_ = need;
        }
    }
    const int64_t n = ReadAt(offset, read_buffer_.get(), static_cast<int64_t>(read_capacity_));
    read_start_ = offset;
    read_length_ = static_cast<size_t>(std::max<int64_t>(n, 0));
    return n;
}

int64_t RawFile::ReadAt(int64_t offset, char* buffer, int64_t count) {
    size_t got = 0;
    if (!Handle_->ReadAt(offset, buffer, static_cast<size_t>(count), &got)) {
        return -1;
    }
    return static_cast<int64_t>(got);
}

void RawFile::Seek(int64_t offset) {
    Position_ = std::max<int64_t>(offset, 0);
}

int64_t RawFile::Length() {
    if (!CanRead()) {
        return 0;
    }
    FlushWrites();
    return std::max<int64_t>(Handle_->Length(), 0);
}

bool RawFile::CutTo(int64_t length) {
    if (!HoldsLock() || length < 0) {
        return false;
    }
    write_buffer_.clear();
    read_length_ = 0;
    bool ok = Handle_->Truncate(length) && Handle_->Sync();
    write_failed_ = false;
    Position_ = std::min(Position_, length);
    return ok;
}

int64_t RawFile::FindBytes(std::string_view bytes, int64_t from) {
    if (!CanRead() || bytes.empty()) {
        return -1;
    }
    FlushWrites();
    const auto n = static_cast<int64_t>(bytes.size());
    int64_t start = std::max<int64_t>(from, 0);
    // Searched in the read cache itself, which a walk's next record read
    // then finds filled: a walk that steps from damage to damage reads each
    // byte of the file about once, however close together the steps are.
    // The end of the file is where a read comes back short.
    for (;;) {
        int64_t cached_end = read_start_ + static_cast<int64_t>(read_length_);
        if (start < read_start_ || start + n > cached_end) {
            const int64_t got = FillCache(start, static_cast<size_t>(n));
            if (got < n) {
                read_failed_ = read_failed_ || got < 0;
                return -1;
            }
            cached_end = start + got;
        }
        const std::string_view view(read_buffer_.get() + (start - read_start_),
                                    static_cast<size_t>(cached_end - start));
        const size_t at = view.find(bytes);
        if (at != std::string_view::npos) {
            return start + static_cast<int64_t>(at);
        }
        // Keep the last n - 1 bytes, so a match that straddles two chunks is seen.
        start = cached_end - (n - 1);
    }
}

std::string_view RawFile::BytesAt(int64_t offset, size_t count) {
    if (!CanRead() || offset < 0) {
        return {};
    }
    FlushWrites();
    count = std::min(count, kChunk);
    const int64_t cached_end = read_start_ + static_cast<int64_t>(read_length_);
    // A view that runs past the cache is served from it when the cache
    // already reaches the end of the file (its fill came back short) and
    // the file has not grown since: a walk's views near the end, each
    // asking for a whole record's room, are not a refill apiece.
    const bool covered = offset >= read_start_ &&
                         (offset + static_cast<int64_t>(count) <= cached_end ||
                          (read_length_ < read_capacity_ && Handle_->Length() == cached_end));
    if (!covered) {
        // The cache as the other reads size it: a file that has grown
        // since it was made gets a larger one, never a read past its end.
        if (FillCache(offset, count) < 0) {
            read_failed_ = true;
        }
    }
    const int64_t end = read_start_ + static_cast<int64_t>(read_length_);
    if (offset >= end) {
        return {};
    }
    return std::string_view(read_buffer_.get() + (offset - read_start_),
                            std::min(count, static_cast<size_t>(end - offset)));
}

bool RawFile::CopyAttributesFrom(const RawFile& other) {
    return HoldsLock() && other.CanRead() && other.Handle_->CopyAttributesTo(*Handle_);
}

int32_t RawFile::AppendHeader(const char* name, int32_t value) {
    if (!HoldsLock()) {
        return -1;
    }
    int64_t end = Length();
    if (end > INT32_MAX) {
        return -1;
    }
    Position_ = end;
    size_t length = std::strlen(name) + 1;
    unsigned char size_byte = static_cast<unsigned char>(length & 0xFF);
    Write(&size_byte, 1);
    Write(name, static_cast<int64_t>(length));
    unsigned char bytes[4];
    PutLe32(bytes, static_cast<uint32_t>(value));
    Write(bytes, 4);
    return static_cast<int32_t>(end);
}

int32_t RawFile::ReadHeaderAt(const char* name, int32_t offset) {
    if (offset < 0) {
        return 0;
    }
    Seek(static_cast<int64_t>(offset) + 1);
    size_t length = std::strlen(name) + 1;
    std::string stored(length, '\0');
    int64_t got = Read(stored.data(), static_cast<int64_t>(length));
    unsigned char bytes[4];
    int64_t got_value = Read(bytes, 4);
    if (got != static_cast<int64_t>(length) || got_value != 4) {
        return 0;
    }
    if (std::strcmp(stored.c_str(), name) != 0) {
        return 0;
    }
    return static_cast<int32_t>(GetLe32(bytes));
}

int32_t RawFile::WriteBlock(const void* data, int32_t count) {
    if (!HoldsLock() || count < 0) {
        return 0;
    }
    unsigned char bytes[4];
    PutLe32(bytes, static_cast<uint32_t>(count));
    Write(bytes, 4);
    Write(data, count);
    return count;
}

int32_t RawFile::WriteStringBlock(const char* text, int32_t max_length) {
    if (!HoldsLock() || max_length < 0) {
        return 0;
    }
    size_t length = strnlen(text, static_cast<size_t>(max_length));
    int32_t count = static_cast<int32_t>(length) + 1;
    unsigned char bytes[4];
    PutLe32(bytes, static_cast<uint32_t>(count));
    Write(bytes, 4);
    Write(text, static_cast<int64_t>(length));
    char nul = '\0';
    Write(&nul, 1);
    return count;
}

int32_t RawFile::ReadBlock(void* buffer, int32_t capacity) {
    unsigned char bytes[4];
    if (Read(bytes, 4) != 4) {
        return kBlockCut;
    }
    int32_t count = static_cast<int32_t>(GetLe32(bytes));
    if (count < 0 || count > capacity) {
        return kBlockTooLarge;
    }
    if (Read(buffer, count) != count) {
        return kBlockCut;
    }
    return count;
}

int32_t RawFile::ReadStringBlock(char* field, int32_t width) {
    if (width <= 0) {
        return kBlockTooLarge;
    }
    int32_t result = ReadBlock(field, width);
    if (result < 0) {
        field[0] = '\0';
        return result;
    }
    if (result < width) {
        field[result] = '\0';
    }
    field[width - 1] = '\0';
    return result;
}

bool RawFile::Flush() {
    if (!HoldsLock()) {
        return false;
    }
    bool ok = FlushWrites();
    ok = Handle_->Sync() && ok && !write_failed_;
    write_failed_ = false;
    return ok;
}

bool RawFile::BeginReplacement(RawFile* replacement) {
    if (!HoldsLock() || replacement == this) {
        return false;
    }
    replacement->Close();
    // A link stays a link: the new content goes beside, and over, the file
    // that the name leads to.
    std::string temp = TemporaryNameFor(io_->ResolveLinks(FileName_));
    if (temp.size() >= sizeof(replacement->FileName_)) {
        return false;
    }
    io_->Remove(temp);
    std::unique_ptr<File> made;
    Status opened = io_->CreateNewLocked(temp, &made);
    if (!opened) {
        return false;
    }
    // Whoever could read the old index, and only they, can read the new.
    if (!Handle_->CopyAttributesTo(*made)) {
        made.reset();
        io_->Remove(temp);
        return false;
    }
    replacement->io_ = io_;
    CopyField(replacement->FileName_, sizeof(replacement->FileName_), temp.c_str());
    replacement->Handle_ = std::move(made);
    replacement->Status_ = std::move(opened);
    replacement->IsOpen_ = 1;
    replacement->Position_ = 0;
    replacement->write_failed_ = false;
    return true;
}

bool RawFile::CommitReplacement(RawFile* replacement) {
    if (replacement == this || !replacement->HoldsLock()) {
        return false;
    }
    std::string temp(replacement->FileName_);
    const std::string target = io_->ResolveLinks(FileName_);
    if (TemporaryNameFor(target) != temp) {
        replacement->Close();
        io_->Remove(temp);
        return false;  // not the temporary that BeginReplacement made for this file
    }
    bool ok = HoldsLock() && replacement->Flush() && io_->Rename(temp, target).IsOk();
    if (!ok) {
        replacement->Close();
        io_->Remove(temp);
        return false;
    }
    // The old file's handle and lock go; the new file's come over.
    Release();
    Handle_ = std::move(replacement->Handle_);
    Status_ = Status::Ok();
    Position_ = replacement->Position_;
    write_failed_ = false;
    replacement->Close();
    return true;
}
