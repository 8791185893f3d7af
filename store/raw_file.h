// A named file of the item store, with its open flag, and the two framing
// units both file formats are built from: the header record and the block
// (docs/data-file.md describes both).
//
// Locking: an open RawFile holds an exclusive write lock on its file for as
// long as it stays open, which keeps every other RawFile (in any process)
// from writing it. When Open finds the file locked by someone else it takes
// nothing: the file is not created, truncated or written, IsOpen() is 1 as
// after any Open, LockedByOther() is true and HoldsLock() false. Such a file
// is inert: reads find nothing, writes and Recreate do nothing, Flush fails.
// Callers that must not go on with a file in use check LockedByOther() (or
// HoldsLock()) right after Open or SwitchTo.
//
// OpenForReading opens an existing file for reading only and takes no lock,
// so it works while another holds the file and on files we may only read;
// such a file reads like any other and every write does nothing.
//
// Writes are buffered; Close writes them out, Flush also puts them on disk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/status.h"
#include "store/store_format.h"

class RawFile {
  public:
    // ReadBlock results below 0.
    static constexpr int32_t kBlockTooLarge = -1;  // count negative or above capacity
    static constexpr int32_t kBlockCut = -2;       // the file ends inside the block

    // Starts closed; a non-empty name is opened at once. `fs` (not owned,
    // must outlive this) defaults to FileSystem::Default().
    explicit RawFile(const char* name = "", FileSystem* fs = nullptr);
    // Closes the file.
    ~RawFile();
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    // 1 from Open until Close, whether or not the open succeeded.
    bool IsOpen() const { return IsOpen_ != 0; }
    // The path; "" after Close.
    const char* FileName() const { return FileName_; }
    // After Open: another open file holds the lock; nothing was touched.
    bool LockedByOther() const { return IsOpen_ && Status_.GetKind() == Status::Kind::kBusy; }
    // After Open: the file is open here and this RawFile holds its lock.
    bool HoldsLock() const { return IsOpen_ && Handle_ != nullptr && !read_only_; }
    // The file is open here, for writing (HoldsLock) or for reading only.
    bool CanRead() const { return IsOpen_ && Handle_ != nullptr; }
    // After an open: it made the file.
    bool Created() const { return created_; }
    // After an open: how it went.
    const Status& OpenStatus() const { return Status_; }
    // True once a read failed for another reason than the end of the file.
    bool ReadFailed() const { return read_failed_; }
    // The file is open here and FileName still names it: false once the
    // name was removed or given to another file (a rename over it).
    bool StillNamed() const { return CanRead() && io_->NamesFile(*Handle_, FileName_); }
    // Deletes the file by its name; only while HoldsLock() (what an open
    // that made a file it cannot use takes back).
    bool RemoveNamed() { return HoldsLock() && io_->Remove(FileName_).IsOk(); }

    // If open: position 0. Otherwise opens FileName for reading and writing,
    // creating it empty when missing, and takes the lock (see above); the
    // position is 0. An existing file keeps its content.
    void Open();
    // If open: writes out buffered bytes, releases the file and its lock,
    // FileName := "", IsOpen := 0. If closed: nothing, the name stays.
    void Close();
    // Close, FileName := name, Open. A name of kLinuxPathMax bytes or more is
    // kept cut but never opened (the cut could name another file).
    void SwitchTo(const char* name);
    // Close, FileName := name, then opens that existing file for reading
    // only, without a lock (see above). IsOpen() is 1 afterwards; CanRead()
    // tells whether the open succeeded.
    void OpenForReading(const char* name);
    // Leaves the file under the same name empty, open at offset 0 and
    // locked. The content is dropped only once the lock is held: a file that
    // another holds is left as it is (and this one reports LockedByOther).
    void Recreate();

    // Seeks to the end and writes a header record (name, its NUL, value);
    // returns the offset where the record begins and leaves the position
    // after the value. Returns -1 and writes nothing when the file is inert
    // or its end lies beyond what a signed 32-bit offset can address.
    int32_t AppendHeader(const char* name, int32_t value);
    // Reads the header record at `offset` by the caller's `name`: skips the
    // stored length byte, takes strlen(name) + 1 bytes and the 4-byte value.
    // Returns the value when the bytes taken equal `name`, else 0 (also when
    // the file ends first). The position is left after what was read.
    int32_t ReadHeaderAt(const char* name, int32_t offset);
    // At the position: the 4-byte count, then `count` bytes of `data`.
    // Returns the number of data bytes written (0 for an inert file or a
    // negative count, which writes nothing). Write errors surface in Flush.
    int32_t WriteBlock(const void* data, int32_t count);
    // A string block: the first strnlen(text, max_length) bytes of `text`
    // and a NUL, so the block never holds more than max_length + 1 bytes.
    int32_t WriteStringBlock(const char* text, int32_t max_length);
    // At the position: `bytes` as they are (nothing for an inert file).
    void WriteBytes(std::string_view bytes) {
        Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    }
    // At the position: the 4-byte count N, then N bytes into `buffer`, which
    // holds `capacity` bytes. Returns N when the block fit and was read
    // whole. kBlockTooLarge: N < 0 or N > capacity; nothing is stored and
    // the position is left after the count. kBlockCut: the file ended first;
    // the bytes that were there are in `buffer` (never more than capacity).
    int32_t ReadBlock(void* buffer, int32_t capacity);
    // ReadBlock into a string field of `width` bytes; afterwards the field
    // is always NUL-terminated within its width, and empty on any failure.
    int32_t ReadStringBlock(char* field, int32_t width);

    // Writes out buffered bytes and puts the file on disk. False when that
    // failed, when a write since the last Flush failed, or when inert.
    bool Flush();
    // The current position.
    int64_t Position() const { return Position_; }
    // Sets the position from the start of the file (a negative one is 0).
    void Seek(int64_t offset);
    // The file's length (buffered writes included); 0 when inert.
    int64_t Length();
    // Cuts the file back to `length` bytes and puts that on disk; what a
    // failed append calls to leave the file as it was. Only while
    // HoldsLock(); false when the cut or the flush failed.
    bool CutTo(int64_t length);
    // The offset of the first occurrence of `bytes` at or after `from`, or
    // -1 when the file holds none there.
    int64_t FindBytes(std::string_view bytes, int64_t from);
    // The file's bytes at [offset, offset + count), fewer where the file
    // ends first, served from the read cache (count at most 64 KiB); empty
    // when nothing can be read there. The view lasts until the next read or
    // write of this file; the position is left as it was.
    std::string_view BytesAt(int64_t offset, size_t count);
    // Gives this file the permissions (and owner, where we may) of `other`;
    // both must be open here.
    bool CopyAttributesFrom(const RawFile& other);

    // Atomic replacement of the whole file, for writers that must leave the
    // old content or the new, never a mixture. Only while HoldsLock().
    // BeginReplacement opens `replacement` on a new, empty, locked temporary
    // file beside the file that FileName leads to (symbolic links followed)
    // under its name + ".new" (a name too long for that: a prefix of it, a
    // hash of it and ".new"; a stale one is removed first), with this
    // file's permissions and, where we may, its owner.
    bool BeginReplacement(RawFile* replacement);
    // Puts `replacement` on disk and renames it over the file FileName
    // leads to, so a link stays a link to the new content. On success
    // this RawFile is open on the new content, holding its lock, positioned
    // at the replacement's position, and `replacement` is closed. On failure
    // this file and its content are unchanged and the temporary is removed.
    bool CommitReplacement(RawFile* replacement);

  private:
    char FileName_[kLinuxPathMax];
    int16_t IsOpen_ = 0;
    std::unique_ptr<File> Handle_;  // null when the open failed

    FileSystem* io_;
    bool name_too_long_ = false;  // such a name is never opened
    bool read_only_ = false;
    bool created_ = false;
    bool read_failed_ = false;
    Status Status_;  // of the last open
    int64_t Position_ = 0;
    bool write_failed_ = false;
    // Pending writes: the bytes at [write_start_, write_start_ + size).
    std::vector<char> write_buffer_;
    int64_t write_start_ = 0;
    // Read cache: the bytes at [read_start_, read_start_ + read_length_),
    // in a block of read_capacity_ bytes (a refill writes over it, nothing
    // clears it): 64 KiB, or what a shorter file needs, made anew only
    // when the file outgrows it.
    std::unique_ptr<char[]> read_buffer_;
    size_t read_capacity_ = 0;
    size_t read_length_ = 0;
    int64_t read_start_ = 0;

    bool FlushWrites();
    // Writes out the pending bytes (there are some).
    bool WritePending();
    void Write(const void* data, int64_t count);
    int64_t Read(void* buffer, int64_t count);
    // Refills the read cache from `offset` (with room for at least
    // `at_least` bytes): the count read, -1 on a failure.
    int64_t FillCache(int64_t offset, size_t at_least);
    // The file's bytes at `offset`: the count read, -1 on a failure.
    int64_t ReadAt(int64_t offset, char* buffer, int64_t count);
    void Release();
};
