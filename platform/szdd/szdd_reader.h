// A pull reader over an SZDD-compressed file or a plain one: open, seek to the
// start, read, close (the destructor), and the name the file expands to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/szdd/szdd_source.h"

// The blocks a reader of a compressed file decodes in. One set can serve
// reader after reader (one at a time), so a copy of many files does not
// allocate them for each.
struct SzddBuffers {
    std::vector<uint8_t> In;
    std::vector<uint8_t> Out;
};

class SzddReader {
  public:
    // Takes the source and looks at its first bytes. A source that does not
    // begin with the SZDD magic is a plain file and is read through unchanged.
    // `buffers`, when given, outlive the reader and are its blocks.
    explicit SzddReader(std::unique_ptr<SzddSource> source, SzddBuffers* buffers = nullptr);
    ~SzddReader();
    SzddReader(const SzddReader&) = delete;
    SzddReader& operator=(const SzddReader&) = delete;

    // Opens the file at `path` read-only. Returns null and sets *sys_error
    // (errno) when it cannot be opened; a damaged file still opens, and its
    // reads report the damage.
    static std::unique_ptr<SzddReader> Open(const std::string& path, int* sys_error);

    // True when the file begins with the SZDD magic.
    bool compressed() const { return compressed_; }
    // The expanded length the header gives (compressed files only; 0 for a
    // plain file or a header cut short).
    uint32_t expanded_length() const { return length_; }
    // The character the compressed file's name lost (0 when none is recorded).
    uint8_t missing_char() const { return missing_; }

    // The name the file at `path` expands to (see SzddExpandedName).
    std::string ExpandedName(const std::string& path) const;

    // Goes back to the first expanded byte. Returns 0, or szdd::kErrorRead
    // when the source cannot seek.
    int32_t Rewind();

    // Reads up to `size` expanded bytes into `buf`. Returns the count (0 at
    // the end), or a negative szdd::kError* code. A compressed file yields
    // exactly its header's length; when its data ends early, the bytes
    // decoded before the cut are returned first and the next call returns
    // szdd::kErrorRead. Errors stay until Rewind; a damaged header stays.
    int32_t Read(uint8_t* buf, size_t size);

  private:
    bool RefillInput();
    void Decode();
    void DecodeSlow();
    void Reset();

    std::unique_ptr<SzddSource> source_;
    bool compressed_ = false;
    uint32_t length_ = 0;
    uint8_t missing_ = 0;
    int32_t header_status_ = 0;  // nonzero when the header is unusable
    int32_t status_ = 0;         // first error since the last Rewind

    SzddBuffers own_;

    // Compressed input, read in blocks.
    std::vector<uint8_t>& in_;
    size_t in_pos_ = 0;
    size_t in_end_ = 0;
    bool in_eof_ = false;

    // Expanded output: the last window of history, then fresh bytes from
    // out_pos_ (next to hand out) to out_end_ (end of decoded data).
    std::vector<uint8_t>& out_;
    size_t out_pos_ = 0;
    size_t out_end_ = 0;
    uint64_t produced_ = 0;  // bytes decoded since the start
    unsigned control_ = 1;   // control bits left, above a sentinel 1 bit
};
