// The object stream: a buffered, little-endian encoding of typed records
// (format: docs/install-script.md). A stream either reads from a ByteSource
// or writes to a ByteSink, start to end, through a 1024-byte buffer.
//
// The first error sets the status and error info for the rest of the
// stream's life. After it every read yields zeros (numbers 0, strings absent,
// no object) and every write does nothing, so a reader always finishes its
// record and the caller decides by StreamState() alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "script/byte_channel.h"
#include "script/script_record.h"
#include "script/script_string.h"
#include "script/type_registry.h"

// Status codes.
enum StreamStatus : int16_t {
    kStreamOk = 0,
    kStreamSystemError = -1,   // the system failed a read or write; info: its error code
    kStreamOpenError = -2,     // the file could not be opened; info: the system's error code
    kStreamReadPastEnd = -3,   // a read went past the end of the data; info 0
    kStreamShortWrite = -4,    // fewer bytes were written than asked; info 0
    kStreamUnknownType = -5,   // a type id no entry has, or not the type its field
                               // expects, or a count out of range; info: the type id
    kStreamUnregistered = -6,  // a record kind with no entry was written; info: the kind
};

// Buffer size of every stream.
constexpr size_t kStreamBufferSize = 1024;

struct ScriptIoContext;

class ObjectStream {
  public:
    // A reading stream over `source`.
    explicit ObjectStream(ByteSource& source, const TypeRegistry& registry = Registry());
    // A writing stream into `sink`.
    explicit ObjectStream(ByteSink& sink, const TypeRegistry& registry = Registry());
    // A writing stream writes what is still buffered (see Flush).
    ~ObjectStream();
    ObjectStream(const ObjectStream&) = delete;
    ObjectStream& operator=(const ObjectStream&) = delete;

    // Raw bytes through the buffer. A failed read fills all of `dest` with
    // zeros.
    void ReadBytes(void* dest, size_t n);
    void WriteBytes(const void* src, size_t n);

    uint8_t ReadByte();
    uint16_t ReadWord();
    int16_t ReadInt16() { return static_cast<int16_t>(ReadWord()); }
    uint32_t ReadDword();
    int32_t ReadInt32() { return static_cast<int32_t>(ReadDword()); }
    void WriteByte(uint8_t v) { WriteBytes(&v, 1); }
    void WriteWord(uint16_t v);
    void WriteInt16(int16_t v) { WriteWord(static_cast<uint16_t>(v)); }
    void WriteDword(uint32_t v);
    void WriteInt32(int32_t v) { WriteDword(static_cast<uint32_t>(v)); }

    // Counted strings: a 16-bit length, then the bytes. Length 0 reads as
    // absent; a zero byte ends the text (bytes after it are dropped). A
    // string that fails mid-read comes back absent.
    ScriptString ReadString();
    // Writes the length (0 for absent) and the bytes. A text longer than
    // 65535 bytes cannot be carried: nothing is written and the status
    // becomes kStreamShortWrite.
    void WriteString(const ScriptString& s);

    // Reads a type id and builds the record with that id's reader; nullptr
    // for id 0 or after an error. An id that no entry has sets
    // kStreamUnknownType with the id as info.
    std::unique_ptr<ScriptRecord> ReadObject();
    // As ReadObject, but the object must be present and of `expected` kind;
    // anything else (id 0 included) sets kStreamUnknownType with the id.
    std::unique_ptr<ScriptRecord> ReadObject(RecordKind expected);
    template <class T>
    std::unique_ptr<T> ReadObjectOf(RecordKind expected) {
        return std::unique_ptr<T>(static_cast<T*>(ReadObject(expected).release()));
    }
    // Writes a 16-bit 0 for nullptr, else the record's type id and body. A
    // kind with no entry sets kStreamUnregistered (info: the kind) and writes
    // nothing.
    void WriteObject(const ScriptRecord* record);

    // Sets the status and error info, unless an earlier error already did.
    void SetError(int16_t code, int16_t info);
    int16_t StreamState() const { return status_; }
    int16_t ErrorInfo() const { return info_; }

    // Writes buffered bytes to the sink. False when the status is not 0.
    bool Flush();

    // The script-level state that record readers and writers share (the
    // source directory, the clock, the root being written); may be nullptr.
    ScriptIoContext* Context() const { return context_; }
    void SetContext(ScriptIoContext* context) { context_ = context; }

    const TypeRegistry& Types() const { return registry_; }

  private:
    bool Fill();

    ByteSource* source_ = nullptr;
    ByteSink* sink_ = nullptr;
    const TypeRegistry& registry_;
    ScriptIoContext* context_ = nullptr;
    int16_t status_ = kStreamOk;
    int16_t info_ = 0;
    size_t pos_ = 0;  // read position, or bytes gathered for writing
    size_t end_ = 0;  // end of valid data when reading
    unsigned char buffer_[kStreamBufferSize];
};
