/*
 * Checks ObjectStream in both directions: reading from a ByteSource and writing to a ByteSink,
 * with hand-built byte strings as the expected layout. Writes are buffered, so a writer is flushed
 * or destroyed, often by closing an inner scope, before the sink is examined. The first error
 * sticks: later reads give zeros or nothing, later writes are dropped. The sources and sinks
 * defined here provoke the errors that memory ones do not.
 */
#include "script/object_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "script/script_disk.h"
#include "script_test_support.h"

namespace {

// Answers each read with at most `chunk` bytes of `bytes` and records how
// much each read asked for; fails with EIO after `failAfter` reads.
class RecordingSource : public ByteSource {
  public:
    // With the default of -1 no read fails.
    explicit RecordingSource(std::string bytes, int failAfter = -1)
        : bytes_(std::move(bytes)), failAfter_(failAfter) {}
    long Read(uint8_t* dest, size_t n) override {
        Asked.push_back(n);
        // The present call is already in the list, so with failAfter 1 the first read succeeds and
        // the second fails.
        if (failAfter_ >= 0 && static_cast<int>(Asked.size()) > failAfter_) {
            failure_ = Status::FromErrno(EIO, "read");
            return -1;
        }
        // At the end of the data this is 0, which the caller can tell from the -1 of a failure.
        size_t take = std::min(n, bytes_.size() - pos_);
        std::memcpy(dest, bytes_.data() + pos_, take);
        pos_ += take;
        return static_cast<long>(take);
    }
    bool Seek(uint64_t) override { return false; }
    Status Failure() const override { return failure_; }
    std::vector<size_t> Asked;

  private:
    Status failure_;
    std::string bytes_;
    size_t pos_ = 0;
    int failAfter_;
};

// Takes at most `room` bytes, then writes short.
class ShortSink : public ByteSink {
  public:
    explicit ShortSink(size_t room) : room_(room) {}
    size_t Write(const uint8_t*, size_t n) override {
        size_t put = std::min(n, room_);
        room_ -= put;
        return put;
    }

  private:
    size_t room_;
};

// Writes nothing and names a system error as the cause. ShortSink also takes less than it is given
// but reports no such cause, and the stream must tell the two apart.
class FailingSink : public ByteSink {
  public:
    size_t Write(const uint8_t*, size_t) override { return 0; }
    Status Failure() const override { return Status::FromErrno(ENOSPC, "write"); }
};

TEST(ObjectStreamTest, NumbersAreLittleEndian) {
    std::string bytes = Bytes().W(0x1234).D(0x89ABCDEF).B(0xFE).W(0xFFFF).str();
    MemorySource source(bytes);
    ObjectStream s(source, ScriptTypes());
    EXPECT_EQ(s.ReadWord(), 0x1234);
    EXPECT_EQ(s.ReadDword(), 0x89ABCDEFu);
    EXPECT_EQ(s.ReadByte(), 0xFE);
    EXPECT_EQ(s.ReadInt16(), -1);
    EXPECT_EQ(s.StreamState(), kStreamOk);

    MemorySink sink;
    {
        // The writer is destroyed at the end of this scope, which sends its buffer to the sink; no
        // Flush is called.
        ObjectStream w(sink, ScriptTypes());
        w.WriteWord(0x1234);
        w.WriteDword(0x89ABCDEF);
        w.WriteByte(0xFE);
        w.WriteInt16(-1);
    }
    EXPECT_EQ(sink.Bytes(), bytes);
}

TEST(ObjectStreamTest, ReadsTheSourceInBlocksOfTheBufferSize) {
    std::string bytes(3000, 'x');
    RecordingSource source(bytes);
    ObjectStream s(source, ScriptTypes());
    std::string out(2500, '\0');
    s.ReadBytes(out.data(), 1);
    s.ReadBytes(out.data(), out.size());
    EXPECT_EQ(s.StreamState(), kStreamOk);
    // The reads need 2501 bytes in all. Two blocks give 2048 and the other 453 come from a third,
    // which asks for a full 1024 although only 952 remain.
    EXPECT_EQ(source.Asked, (std::vector<size_t>{1024, 1024, 1024}));
}

TEST(ObjectStreamTest, EmptyStringReadsBackAbsent) {
    MemorySink sink;
    {
        ObjectStream w(sink, ScriptTypes());
        // An empty string and an absent one are both stored as length 0, so the difference is lost
        // and both read back as absent.
        w.WriteString(ScriptString(""));
        w.WriteString(ScriptString());
        w.WriteString(ScriptString("ab"));
    }
    EXPECT_EQ(sink.Bytes(), Bytes().W(0).W(0).S("ab").str());
    MemorySource source(sink.Bytes());
    ObjectStream s(source, ScriptTypes());
    EXPECT_FALSE(s.ReadString().Present());
    EXPECT_FALSE(s.ReadString().Present());
    EXPECT_EQ(s.ReadString().View(), "ab");
}

TEST(ObjectStreamTest, ZeroByteEndsAStoredText) {
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes inside the texts. The first is stored with length 5 but
    // reads as "AB"; the second starts with a zero byte and therefore counts as absent despite its
    // length of 2.
    std::string bytes = Bytes().S("AB\0CD"s).S("\0\0"s).W(0x4242).str();
    MemorySource source(bytes);
    ObjectStream s(source, ScriptTypes());
    EXPECT_EQ(s.ReadString().Str(), "AB");
    EXPECT_FALSE(s.ReadString().Present());
    EXPECT_EQ(s.ReadWord(), 0x4242);  // the whole stored length was consumed
}

TEST(ObjectStreamTest, AfterTheFirstErrorReadsYieldZerosAndTheStatusStays) {
    // A string that promises 10 bytes and has 3: the cut sets -3 and fills
    // everything after with zeros, whatever the data would have been.
    std::string bytes = Bytes().W(0x0102).W(10).Raw("abc").str();
    MemorySource source(bytes);
    ObjectStream s(source, ScriptTypes());
    EXPECT_EQ(s.ReadWord(), 0x0102);
    EXPECT_FALSE(s.ReadString().Present());
    EXPECT_EQ(s.StreamState(), kStreamReadPastEnd);
    EXPECT_EQ(s.ErrorInfo(), 0);
    // Filled with other values first, so the zeros found afterwards must come from the stream.
    char raw[4] = {1, 2, 3, 4};
    s.ReadBytes(raw, sizeof raw);
    EXPECT_EQ(std::string(raw, 4), std::string(4, '\0'));
    EXPECT_EQ(s.ReadDword(), 0u);
    EXPECT_EQ(s.ReadObject(), nullptr);
    // A later error must not replace the first one or its information.
    s.SetError(kStreamUnknownType, 9);
    EXPECT_EQ(s.StreamState(), kStreamReadPastEnd);
    EXPECT_EQ(s.ErrorInfo(), 0);
}

TEST(ObjectStreamTest, PartialReadAtTheCutFillsTheWholeDestination) {
    std::string bytes = "ab";
    MemorySource source(bytes);
    ObjectStream s(source, ScriptTypes());
    char out[4] = {'x', 'x', 'x', 'x'};
    s.ReadBytes(out, sizeof out);
    EXPECT_EQ(s.StreamState(), kStreamReadPastEnd);
    // The two bytes that did exist are not handed over either; the caller gets all zeros or all
    // data.
    EXPECT_EQ(std::string(out, 4), std::string(4, '\0'));
}

TEST(ObjectStreamTest, SystemReadErrorSetsMinusOneWithTheErrorCode) {
    RecordingSource source(std::string(2000, 'x'), /*failAfter=*/1);
    ObjectStream s(source, ScriptTypes());
    std::string out(1500, '\0');
    // The first block supplies 1024 bytes and the read for the other 476 fails. The part already
    // delivered must be zeroed as well.
    s.ReadBytes(out.data(), out.size());
    EXPECT_EQ(s.StreamState(), kStreamSystemError);
    EXPECT_EQ(s.ErrorInfo(), EIO);
    EXPECT_EQ(out, std::string(1500, '\0'));
}

TEST(ObjectStreamTest, UnknownTypeIdSetsMinusFiveAndStopsInterpreting) {
    std::string bytes = Bytes().W(107).S("DISK1").str();
    MemorySource source(bytes);
    ObjectStream s(source, ScriptTypes());
    EXPECT_EQ(s.ReadObject(), nullptr);
    EXPECT_EQ(s.StreamState(), kStreamUnknownType);
    EXPECT_EQ(s.ErrorInfo(), 107);
    // The bytes after the unknown id form a valid string, but the stream no longer reads them.
    EXPECT_FALSE(s.ReadString().Present());
}

TEST(ObjectStreamTest, ObjectOfAnotherKindThanExpectedIsDamaged) {
    struct Case {
        uint16_t Id;
        // The expected ErrorInfo is the id that was found, even when that id is registered.
        int16_t Info;
    };
    // A registered disk where a file belongs, no object, and an unknown id.
    for (Case c : {Case{101, 101}, Case{0, 0}, Case{107, 107}}) {
        // A valid disk follows the id each time, so the id alone decides the outcome. An id of 0
        // is an error here because a file is required.
        std::string bytes = Bytes().W(c.Id).S("DISK1").S("Disk 1").str();
        MemorySource source(bytes);
        ObjectStream s(source, ScriptTypes());
        EXPECT_EQ(s.ReadObject(RecordKind::ScriptFile), nullptr) << c.Id;
        EXPECT_EQ(s.StreamState(), kStreamUnknownType) << c.Id;
        EXPECT_EQ(s.ErrorInfo(), c.Info) << c.Id;
    }
}

TEST(ObjectStreamTest, ObjectRoundTripsThroughTheRegistry) {
    MemorySink sink;
    ScriptDisk disk("DISK1", "Disk 1");
    {
        ObjectStream w(sink, ScriptTypes());
        w.WriteObject(&disk);
        w.WriteObject(nullptr);
        EXPECT_EQ(w.StreamState(), kStreamOk);
    }
    MemorySource source(sink.Bytes());
    ObjectStream s(source, ScriptTypes());
    auto back = s.ReadObjectOf<ScriptDisk>(RecordKind::ScriptDisk);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->DiskId.View(), "DISK1");
    EXPECT_EQ(back->DiskPrompt.View(), "Disk 1");
    // The null object comes back as null without an error, so a null result alone does not show a
    // failure; StreamState does.
    EXPECT_EQ(s.ReadObject(), nullptr);
    EXPECT_EQ(s.StreamState(), kStreamOk);
}

TEST(ObjectStreamTest, WritingAnUnregisteredKindSetsMinusSixAndWritesNothing) {
    TypeRegistry empty;
    MemorySink sink;
    ScriptDisk disk("DISK1", "Disk 1");
    ObjectStream w(sink, empty);
    w.WriteObject(&disk);
    EXPECT_EQ(w.StreamState(), kStreamUnregistered);
    // 101 is the type id of the disk that has no entry in the empty registry.
    EXPECT_EQ(w.ErrorInfo(), 101);
    w.WriteWord(5);
    EXPECT_FALSE(w.Flush());
    EXPECT_EQ(sink.Bytes(), "");
}

TEST(ObjectStreamTest, WriteFailuresSetMinusFourAndMinusOne) {
    {
        ShortSink sink(1000);
        ObjectStream w(sink, ScriptTypes());
        std::string block(1500, 'x');
        // The sink takes 1000 of the 1500 bytes and gives no system error, so the state is a short
        // write.
        w.WriteBytes(block.data(), block.size());
        EXPECT_FALSE(w.Flush());
        EXPECT_EQ(w.StreamState(), kStreamShortWrite);
    }
    {
        FailingSink sink;
        ObjectStream w(sink, ScriptTypes());
        w.WriteWord(1);
        EXPECT_FALSE(w.Flush());
        EXPECT_EQ(w.StreamState(), kStreamSystemError);
        EXPECT_EQ(w.ErrorInfo(), ENOSPC);
    }
}

TEST(ObjectStreamTest, StringTooLongForItsLengthIsRefused) {
    MemorySink sink;
    ObjectStream w(sink, ScriptTypes());
    // One byte more than a 16-bit length can hold: 65536 would wrap to 0. The error is set by
    // WriteString itself, and neither length nor text reaches the sink.
    w.WriteString(ScriptString(std::string(65536, 'x')));
    EXPECT_EQ(w.StreamState(), kStreamShortWrite);
    w.Flush();
    EXPECT_EQ(sink.Bytes(), "");
}

}  // namespace
