/*
 * Moves typed records between memory and a byte source or sink through one buffer. Numbers,
 * strings and objects all go through ReadBytes and WriteBytes, which call Fill and Flush when the
 * buffer runs empty or full. An object is a type id followed by a body; the registry turns the id
 * into a reader, and the reader calls back into the same stream. Each step passes its failure to
 * SetError, which keeps the first one.
 */
#include "script/object_stream.h"

#include <cerrno>

#include <climits>
#include <cstring>

#include "platform/little_endian.h"

namespace {

// Clamps instead of truncating, so a large error code cannot wrap into a different one: 70000
// becomes 32767.
int16_t ToInfo(int err) {
    if (err > INT16_MAX) {
        return INT16_MAX;
    }
    if (err < INT16_MIN) {
        return INT16_MIN;
    }
    return static_cast<int16_t>(err);
}

}  // namespace

ObjectStream::ObjectStream(ByteSource& source, const TypeRegistry& registry)
    : source_(&source), registry_(registry) {}

ObjectStream::ObjectStream(ByteSink& sink, const TypeRegistry& registry)
    : sink_(&sink), registry_(registry) {}

ObjectStream::~ObjectStream() {
    if (sink_ != nullptr) {
        // An error in this last flush is lost with the stream; a caller that needs the result
        // calls Flush itself first.
        Flush();
    }
}

void ObjectStream::SetError(int16_t code, int16_t info) {
    if (status_ == kStreamOk) {
        status_ = code;
        info_ = info;
    }
}

// Call it only when pos_ has reached end_, since it overwrites the whole buffer. A short read is
// fine: end_ marks how much of it is valid.
bool ObjectStream::Fill() {
    long got = source_->Read(reinterpret_cast<uint8_t*>(buffer_), sizeof buffer_);
    if (got < 0) {
        const int err = source_->Failure().SystemError();
        SetError(kStreamSystemError, ToInfo(err != 0 ? err : EIO));
        return false;
    }
    if (got == 0) {
        SetError(kStreamReadPastEnd, 0);
        return false;
    }
    pos_ = 0;
    end_ = static_cast<size_t>(got);
    return true;
}

void ObjectStream::ReadBytes(void* dest, size_t n) {
    if (source_ == nullptr) {
        ScriptFatal("read from a writing stream");
    }
    unsigned char* out = static_cast<unsigned char*>(dest);
    if (status_ != kStreamOk) {
        std::memset(out, 0, n);
        return;
    }
    size_t done = 0;
    while (done < n) {
        if (pos_ == end_ && !Fill()) {
            // Clears the bytes already copied too, so a number cut off by the end of the data
            // reads as 0 and not as half a value.
            std::memset(out, 0, n);
            return;
        }
        size_t take = end_ - pos_;
        if (take > n - done) {
            take = n - done;
        }
        std::memcpy(out + done, buffer_ + pos_, take);
        pos_ += take;
        done += take;
    }
}

void ObjectStream::WriteBytes(const void* src, size_t n) {
    if (sink_ == nullptr) {
        ScriptFatal("write to a reading stream");
    }
    const unsigned char* in = static_cast<const unsigned char*>(src);
    while (n > 0 && status_ == kStreamOk) {
        // Flushes only when more bytes wait for a full buffer. Writing 3000 bytes into an empty
        // buffer flushes twice and leaves 952 gathered.
        if (pos_ == sizeof buffer_ && !Flush()) {
            return;
        }
        size_t take = sizeof buffer_ - pos_;
        if (take > n) {
            take = n;
        }
        std::memcpy(buffer_ + pos_, in, take);
        pos_ += take;
        in += take;
        n -= take;
    }
}

bool ObjectStream::Flush() {
    if (sink_ == nullptr || status_ != kStreamOk) {
        return status_ == kStreamOk;
    }
    if (pos_ > 0) {
        const size_t put = sink_->Write(reinterpret_cast<const uint8_t*>(buffer_), pos_);
        if (put < pos_) {
            // A sink that failed says why; one that only ran out of room
            // wrote short.
            const int err = sink_->Failure().SystemError();
            if (err != 0) {
                SetError(kStreamSystemError, ToInfo(err));
            } else {
                SetError(kStreamShortWrite, 0);
            }
        }
        // The buffer is emptied after a failed write as well; its bytes are not tried again, as
        // the status now stops all writing.
        pos_ = 0;
    }
    return status_ == kStreamOk;
}

uint8_t ObjectStream::ReadByte() {
    uint8_t v = 0;
    ReadBytes(&v, 1);
    return v;
}

uint16_t ObjectStream::ReadWord() {
    unsigned char b[2];
    ReadBytes(b, 2);
    return GetLe16(b);
}

uint32_t ObjectStream::ReadDword() {
    unsigned char b[4];
    ReadBytes(b, 4);
    return GetLe32(b);
}

void ObjectStream::WriteWord(uint16_t v) {
    unsigned char b[2];
    PutLe16(b, v);
    WriteBytes(b, 2);
}

void ObjectStream::WriteDword(uint32_t v) {
    unsigned char b[4];
    PutLe32(b, v);
    WriteBytes(b, 4);
}

ScriptString ObjectStream::ReadString() {
    uint16_t len = ReadWord();
    if (len == 0) {
        return ScriptString();
    }
    std::string text(len, '\0');
    ReadBytes(text.data(), len);
    // The length may have been read well and the text not; without this check a failed read would
    // give a present string of zeros.
    if (status_ != kStreamOk) {
        return ScriptString();
    }
    // In memory a string ends at its first zero byte, as the format's own
    // readers see it.
    text.resize(std::strlen(text.c_str()));
    return ScriptString(std::move(text));
}

void ObjectStream::WriteString(const ScriptString& s) {
    // Checked before the length goes out, because the cast to 16 bits would otherwise write a
    // wrong count and misplace all that follows.
    if (s.Length() > 0xFFFF) {
        SetError(kStreamShortWrite, 0);
        return;
    }
    WriteWord(static_cast<uint16_t>(s.Length()));
    if (s.Present()) {
        WriteBytes(s.View().data(), s.Length());
    }
}

std::unique_ptr<ScriptRecord> ObjectStream::ReadObject() {
    uint16_t id = ReadWord();
    // A failed read also gives id 0, so nullptr alone does not tell an absent object from an
    // error; StreamState does.
    if (id == 0) {
        return nullptr;
    }
    const RegistryEntry* entry = registry_.ById(id);
    if (entry == nullptr) {
        // The info is signed, so ids above 32767 show up negative: 40000 is kept as -25536.
        SetError(kStreamUnknownType, static_cast<int16_t>(id));
        return nullptr;
    }
    return entry->Reader(*this);
}

std::unique_ptr<ScriptRecord> ObjectStream::ReadObject(RecordKind expected) {
    uint16_t id = ReadWord();
    if (status_ != kStreamOk) {
        return nullptr;
    }
    const RegistryEntry* entry = registry_.ById(id);
    // The kind is checked before the reader runs; ReadObjectOf relies on this for its unchecked
    // cast to T.
    if (entry == nullptr || entry->Kind != expected) {
        SetError(kStreamUnknownType, static_cast<int16_t>(id));
        return nullptr;
    }
    return entry->Reader(*this);
}

void ObjectStream::WriteObject(const ScriptRecord* record) {
    if (record == nullptr) {
        WriteWord(0);
        return;
    }
    // Looked up before anything is written, so an unregistered kind leaves no id without a body in
    // the stream.
    const RegistryEntry* entry = registry_.ByKind(record->Kind());
    if (entry == nullptr) {
        SetError(kStreamUnregistered, static_cast<int16_t>(record->Kind()));
        return;
    }
    WriteWord(entry->TypeId);
    record->Write(*this);
}
