/*
 * Checks the file layer beneath the store: headers of a name and a size, blocks of a count and
 * data, a lock that keeps a second writer out, and the replacement of a whole file by a rename.
 * Tests of locks and names use real files in a temporary folder; those of faults and searches use
 * a file system in memory, which can be told to fail. A RawFile has one position that reads,
 * writes and seeks move, so the order of calls matters throughout.
 */
#include "store/raw_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless/files/memory_file_system.h"
#include "temp_dir.h"

namespace {

using namespace std::string_literals;

// Bytes and Put go around the RawFile, straight to the file. A test that has written something
// closes or commits it before calling Bytes, so that nothing is still waiting in a buffer.
class RawFileTest : public ::testing::Test {
  protected:
    TempDir dir_;
    std::string Path(const char* name = "file.bin") const { return dir_.File(name); }
    std::string Bytes(const char* name = "file.bin") const { return ReadFileBytes(Path(name)); }
    void Put(const std::string& bytes, const char* name = "file.bin") {
        WriteFileBytes(Path(name), bytes);
    }
    bool Exists(const char* name) const { return std::filesystem::exists(Path(name)); }
};

TEST_F(RawFileTest, HeaderRecordForTextTypeIsThirteenBytes) {
    RawFile file(Path().c_str());
    EXPECT_EQ(file.AppendHeader("CF_TEXT", 0x1234), 0);
    // One length byte, eight for the name with its NUL and four for the size, which is stored low
    // byte first.
    EXPECT_EQ(file.Position(), 13);
    file.Close();
    EXPECT_EQ(Bytes(),
              "\x08"s
              "CF_TEXT\0"s
              "\x34\x12\x00\x00"s);
}

TEST_F(RawFileTest, AppendHeaderReturnsTheOldEndOfFile) {
    Put(std::string(100, 'x'));
    RawFile file(Path().c_str());
    EXPECT_EQ(file.AppendHeader("AB", 7), 100);
    file.Close();
    EXPECT_EQ(Bytes().substr(100),
              "\x03"s
              "AB\0"s
              "\x07\0\0\0"s);
}

TEST_F(RawFileTest, WriteBlockWritesCountThenData) {
    RawFile file(Path().c_str());
    // The result counts the data without the four bytes of the count; a file that is locked by
    // another gives 0.
    EXPECT_EQ(file.WriteBlock("abc", 4), 4);
    file.Close();
    EXPECT_EQ(Bytes(), "\x04\0\0\0abc\0"s);
}

TEST_F(RawFileTest, ReadHeaderAtMatchesByTheCallersName) {
    RawFile file(Path().c_str());
    file.AppendHeader("ZERO", 0);
    // The first header takes 1+5+4 = 10 bytes, so this one starts at 10.
    int32_t at = file.AppendHeader("CF_TEXT", 41);
    EXPECT_EQ(file.ReadHeaderAt("CF_TEXT", at), 41);
    EXPECT_EQ(file.Position(), at + 13);
    EXPECT_EQ(file.ReadHeaderAt("CF_TEXX", at), 0);
    // A name that does not match gives 0, and so would a stored size of 0: a caller cannot tell
    // the two apart.
    EXPECT_EQ(file.ReadHeaderAt("CF_TEXT", 0), 0);
    EXPECT_EQ(file.ReadHeaderAt("CF_TEXT", -1), 0);
    EXPECT_EQ(file.ReadHeaderAt("CF_TEXT", at + 1), 0);  // runs off the end
    // Longer names than the design's 39 characters are read without overrun.
    std::string longName(300, 'n');
    // With its NUL the name is 301 bytes, more than the one length byte can say, so the match has
    // to go by the length of the caller's name.
    int32_t at2 = file.AppendHeader(longName.c_str(), 9);
    EXPECT_EQ(file.ReadHeaderAt(longName.c_str(), at2), 9);
}

TEST_F(RawFileTest, OpenKeepsContentAndRewinds) {
    Put("hello");
    RawFile file(Path().c_str());
    EXPECT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.HoldsLock());
    EXPECT_EQ(file.Position(), 0);
    EXPECT_EQ(file.Length(), 5);
    file.Seek(3);
    file.Open();
    EXPECT_EQ(file.Position(), 0);
    file.Close();
    EXPECT_EQ(Bytes(), "hello");
}

TEST_F(RawFileTest, OpenCreatesAMissingFileEmpty) {
    RawFile file(Path("new.bin").c_str());
    EXPECT_TRUE(file.HoldsLock());
    EXPECT_EQ(file.Length(), 0);
    EXPECT_TRUE(Exists("new.bin"));
}

TEST_F(RawFileTest, CloseEmptiesTheNameOnce) {
    RawFile file(Path().c_str());
    EXPECT_STREQ(file.FileName(), Path().c_str());
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_STREQ(file.FileName(), "");
    file.Close();
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(RawFileTest, ConstructedWithoutNameIsClosedAndNameless) {
    RawFile file;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_STREQ(file.FileName(), "");
    file.SwitchTo(Path("a.bin").c_str());
    EXPECT_TRUE(file.HoldsLock());
    // Close empties the name, so SwitchTo must have copied its argument before the old name goes.
    file.SwitchTo(file.FileName());  // the name may be the file's own
    EXPECT_STREQ(file.FileName(), Path("a.bin").c_str());
}

TEST_F(RawFileTest, RecreateLeavesAnOpenEmptyFileUnderTheSameName) {
    Put(std::string(500, 'x'));
    RawFile file(Path().c_str());
    file.Seek(200);
    file.Recreate();
    EXPECT_TRUE(file.HoldsLock());
    EXPECT_EQ(file.Position(), 0);
    EXPECT_EQ(file.Length(), 0);
    EXPECT_STREQ(file.FileName(), Path().c_str());
    // Writes one byte, the literal's NUL. Were any of the 500 old bytes left, the file would be
    // longer than 5.
    file.WriteBlock("", 1);
    file.Close();
    EXPECT_EQ(Bytes(), "\x01\0\0\0\0"s);
}

TEST_F(RawFileTest, ReadBlockNeverWritesPastItsCapacity) {
    struct Case {
        const char* what;
        std::string bytes;
        int32_t capacity;
        int32_t result;
    };
    // The count is judged before the data: with capacity 3 a count of 4 is too large although its
    // bytes are there, and a huge count is too large and not cut. 0xffffffff is -1 as a signed
    // number and must not pass for a small one.
    const Case cases[] = {
        {"fits", "\x03\0\0\0abc"s, 3, 3},
        {"empty block", "\0\0\0\0"s, 3, 0},
        {"larger than the buffer", "\x04\0\0\0abcd"s, 3, RawFile::kBlockTooLarge},
        {"huge count", "\xff\xff\xff\x7f"s, 3, RawFile::kBlockTooLarge},
        {"negative count", "\xff\xff\xff\xff"s, 3, RawFile::kBlockTooLarge},
        {"count cut short", "\x03\0"s, 3, RawFile::kBlockCut},
        {"data cut short", "\x03\0\0\0ab"s, 3, RawFile::kBlockCut},
        {"nothing there", ""s, 3, RawFile::kBlockCut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(c.bytes);
        RawFile file(Path().c_str());
        char buffer[8];
        std::memset(buffer, '#', sizeof(buffer));
        EXPECT_EQ(file.ReadBlock(buffer, c.capacity), c.result);
        EXPECT_EQ(std::string(buffer + c.capacity, 8 - c.capacity),
                  std::string(8 - c.capacity, '#'));
    }
}

TEST_F(RawFileTest, ReadStringBlockAlwaysTerminatesWithinTheField) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* field;
    };
    // The field is 5 wide. Five stored letters lose the last one to the NUL, and three without a
    // NUL get one added. A block that is too large or cut leaves an empty string, not a part of
    // the text.
    const Case cases[] = {
        {"string and NUL", "\x04\0\0\0abc\0"s, "abc"},
        {"no NUL stored", "\x03\0\0\0abc"s, "abc"},
        {"fills the width", "\x05\0\0\0abcde"s, "abcd"},
        {"too large", "\x06\0\0\0abcdef"s, ""},
        {"cut", "\x04\0\0\0ab"s, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(c.bytes);
        RawFile file(Path().c_str());
        char field[5] = {'#', '#', '#', '#', '#'};
        file.ReadStringBlock(field, 5);
        EXPECT_STREQ(field, c.field);
    }
}

TEST_F(RawFileTest, WriteStringBlockBoundsByTheFieldWidth) {
    RawFile file(Path().c_str());
    char field[4] = {'a', 'b', 'c', 'd'};  // not terminated
    // The width of 3 stops the search for a NUL inside the array. The block then holds abc and an
    // added NUL, 4 bytes.
    EXPECT_EQ(file.WriteStringBlock(field, 3), 4);
    file.Close();
    EXPECT_EQ(Bytes(), "\x04\0\0\0abc\0"s);
}

TEST_F(RawFileTest, ConsecutiveUnitsFollowWithoutGaps) {
    RawFile file(Path().c_str());
    file.AppendHeader("CF_TEXT", 5);
    file.WriteBlock("x", 2);
    file.WriteBlock("yz", 3);
    EXPECT_EQ(file.Length(), 13 + 6 + 7);
    // Leaves the position at 13, behind the header, so the block reads can follow without a Seek.
    EXPECT_EQ(file.ReadHeaderAt("CF_TEXT", 0), 5);
    char a[2], b[3];
    EXPECT_EQ(file.ReadBlock(a, 2), 2);
    EXPECT_EQ(file.ReadBlock(b, 3), 3);
    EXPECT_STREQ(b, "yz");
}

TEST_F(RawFileTest, LargeBlocksCrossTheBuffers) {
    std::string big(200000, '\0');
    for (size_t i = 0; i < big.size(); ++i) {
        // Any 256 bytes in a row all differ, so a piece displaced by less than that shows up.
        big[i] = static_cast<char>(i * 7);
    }
    RawFile file(Path().c_str());
    file.WriteBlock("a", 2);
    file.WriteBlock(big.data(), static_cast<int32_t>(big.size()));
    file.Seek(0);
    std::string back(big.size(), '\0');
    char a[2];
    EXPECT_EQ(file.ReadBlock(a, 2), 2);
    EXPECT_EQ(file.ReadBlock(back.data(), static_cast<int32_t>(back.size())),
              static_cast<int32_t>(big.size()));
    EXPECT_EQ(back, big);
}

TEST_F(RawFileTest, TooLongANameIsNeverOpened) {
    std::string name = Path("x") + std::string(kLinuxPathMax, 'y');
    RawFile file(name.c_str());
    // IsOpen is true although no file can be used. HoldsLock is what tells whether writing can
    // work; without it AppendHeader gives -1 and Flush false.
    EXPECT_TRUE(file.IsOpen());
    EXPECT_FALSE(file.HoldsLock());
    EXPECT_FALSE(file.LockedByOther());
    EXPECT_EQ(file.AppendHeader("CF_TEXT", 1), -1);
    EXPECT_FALSE(file.Flush());
}

// A second writer, in this process or another, is refused and writes nothing.
TEST_F(RawFileTest, LockedFileIsRecognisedAndLeftAlone) {
    Put("original");
    RawFile owner(Path().c_str());
    // Both objects live in one process, where a lock owned by the process as a whole would let the
    // second one in.
    RawFile other(Path().c_str());
    EXPECT_TRUE(other.IsOpen());
    EXPECT_TRUE(other.LockedByOther());
    EXPECT_FALSE(other.HoldsLock());
    EXPECT_EQ(other.AppendHeader("CF_TEXT", 1), -1);
    EXPECT_EQ(other.WriteBlock("abc", 4), 0);
    other.Recreate();
    EXPECT_TRUE(other.LockedByOther());
    EXPECT_FALSE(other.Flush());
    EXPECT_EQ(Bytes(), "original");
    char buffer[4];
    EXPECT_EQ(other.ReadBlock(buffer, 4), RawFile::kBlockCut);

    owner.Close();
    // The lock is tried anew on opening, so the same object succeeds once the owner has closed.
    other.SwitchTo(Path().c_str());
    EXPECT_TRUE(other.HoldsLock());
}

// Locks of the POSIX fcntl kind vanish when a process closes any descriptor of the file, even one
// opened only for reading. The stream does just that, and a child process then checks that the
// lock is still held.
TEST_F(RawFileTest, LockSurvivesClosingAnotherDescriptorOfTheFile) {
    RawFile owner(Path().c_str());
    {
        std::ifstream reader(Path(), std::ios::binary);  // opened and closed here
        EXPECT_TRUE(reader.good());
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RawFile other(Path().c_str());
        // _exit runs no destructors, so the child does not repeat the clean-up that belongs to its
        // parent. The exit code carries the answer.
        _exit(other.LockedByOther() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "another process got the lock";
}

TEST_F(RawFileTest, ReplacementIsRenamedOverTheFileAndKeepsTheLock) {
    Put("old content");
    // What an earlier attempt left behind must neither stop the new one nor show up in its
    // content.
    Put("stale temporary", "file.bin.new");
    RawFile file(Path().c_str());
    RawFile replacement;
    ASSERT_TRUE(file.BeginReplacement(&replacement));
    EXPECT_TRUE(Exists("file.bin.new"));
    replacement.WriteBlock("new", 4);
    EXPECT_EQ(Bytes(), "old content");
    ASSERT_TRUE(file.CommitReplacement(&replacement));
    EXPECT_FALSE(replacement.IsOpen());
    EXPECT_FALSE(Exists("file.bin.new"));
    EXPECT_EQ(Bytes(), "\x04\0\0\0new\0"s);
    EXPECT_TRUE(file.HoldsLock());
    // The position is behind the 4+4 bytes of the new content, so writing can go on from there.
    EXPECT_EQ(file.Position(), 8);
    // A lock belongs to the file and not to its name, so the owner must hold one on the file that
    // took the old one's place.
    RawFile other(Path().c_str());
    EXPECT_TRUE(other.LockedByOther());
    file.Seek(0);
    char back[4];
    EXPECT_EQ(file.ReadBlock(back, 4), 4);
    EXPECT_STREQ(back, "new");
}

TEST(RawFileFaults, FailedReplacementLeavesTheOldFile) {
    // The faults are a failing rename, a failing sync and a disk that takes only 2 of the block's
    // 8 bytes. Each is set after BeginReplacement, so that the commit has to report it.
    for (int fault = 0; fault < 3; ++fault) {
        SCOPED_TRACE(fault);
        MemoryFileSystem io;
        io.SetContents("f", "old");
        RawFile file("f", &io);
        RawFile replacement;
        ASSERT_TRUE(file.BeginReplacement(&replacement));
        replacement.WriteBlock("new", 4);
        if (fault == 0)
            io.FailRename = true;
        if (fault == 1)
            io.FailSync = true;
        if (fault == 2)
            io.WriteBudget = 2;
        EXPECT_FALSE(file.CommitReplacement(&replacement));
        EXPECT_EQ(io.Contents("f"), "old");
        EXPECT_FALSE(io.Exists("f.new"));
        EXPECT_TRUE(file.HoldsLock());
        // The one handle left is the file's own; the replacement's must have been closed.
        EXPECT_EQ(io.OpenHandleCount(), 1);
    }
}

TEST(RawFileFaults, FlushReportsAFailedWrite) {
    MemoryFileSystem io;
    RawFile file("f", &io);
    file.WriteBlock("abc", 4);
    EXPECT_TRUE(file.Flush());
    io.WriteBudget = 3;
    file.WriteBlock("abc", 4);
    // The block needs 8 bytes and the budget is 3. WriteBlock's result is not looked at: Flush is
    // where the failure must show.
    EXPECT_FALSE(file.Flush());
    io.WriteBudget = -1;
    EXPECT_TRUE(file.Flush());
}

}  // namespace

namespace {

// Where the search finds its bytes, across the read chunks (64 KiB) and at
// the very end of the file, whatever was read or searched before.
TEST(RawFileSearch, FindBytesSeesEveryMatchAndOnlyThose) {
    constexpr int64_t kChunk = 64 * 1024;
    std::string bytes(3 * kChunk, '.');
    // The third match has 4 bytes in one chunk and 5 in the next, the fourth 1 and 8. The last one
    // ends with the file's last byte.
    const int64_t at[] = {0, 100, kChunk - 4, 2 * kChunk - 1, 3 * kChunk - 9};
    // The length is given because the needle ends in a NUL, which a plain literal would lose.
    const std::string_view needle(
        "\x08"
        "CF_TEXT\0",
        9);
    for (int64_t a : at) {
        bytes.replace(static_cast<size_t>(a), needle.size(), needle);
    }
    MemoryFileSystem io;
    io.SetContents("f", bytes);
    RawFile file("f", &io);
    std::vector<int64_t> found;
    for (int64_t from = 0;;) {
        const int64_t next = file.FindBytes(needle, from);
        if (next < 0)
            break;
        found.push_back(next);
        // A read in between moves the cache, as the walk's record reads do.
        char sink[16];
        file.Seek(next);
        file.ReadBlock(sink, 0);
        // Going on one byte after the match's start, not after its end, would also find a match
        // that overlaps it.
        from = next + 1;
    }
    EXPECT_EQ(found, std::vector<int64_t>(std::begin(at), std::end(at)));
    EXPECT_EQ(file.FindBytes(needle, 3 * kChunk - 8), -1);  // a match cut by the end
    EXPECT_EQ(file.FindBytes("xyz", 0), -1);
    // The bytes just written count too.
    file.Seek(file.Length());
    file.WriteBlock("xyz", 3);
    // The new block's count takes 4 bytes, so xyz begins that far behind the old end.
    EXPECT_EQ(file.FindBytes("xyz", 0), 3 * kChunk + 4);
}

// A short file gets a short read cache; once the file has grown past it,
// views, searches and reads still see every byte, at each size the cache
// steps through, and none of them reads past the cache.
TEST(RawFileSearch, AFileThatGrowsPastItsFirstCacheReadsWhole) {
    const std::string_view needle(
        "\x08"
        "CF_TEXT\0",
        9);
    MemoryFileSystem io;
    io.SetContents("f", "head");
    RawFile file("f", &io);
    EXPECT_EQ(file.FindBytes(needle, 0), -1);  // the four bytes are in the cache now
    // Each round appends at the present end: the blocks start at 4, 5008 and 75012, and the file
    // ends at 215016.
    for (const size_t size : {size_t{5000}, size_t{70000}, size_t{140000}}) {
        std::string chunk(size, '.');
        // The needle ends one byte before the block does: for 5000 it is at 4990 in the data and
        // at 4998 in the file.
        const size_t in_chunk = size - needle.size() - 1;
        chunk.replace(in_chunk, needle.size(), needle);
        const int64_t at = file.Length();
        file.Seek(at);
        file.WriteBlock(chunk.data(), static_cast<int32_t>(chunk.size()));
        EXPECT_EQ(file.Length(), at + 4 + static_cast<int64_t>(size));
        const size_t viewed = std::min<size_t>(size, 64 * 1024);  // a view's most
        EXPECT_EQ(file.BytesAt(at + 4, size), std::string_view(chunk).substr(0, viewed)) << size;
        // Starting at this block passes over the needles in the earlier ones.
        EXPECT_EQ(file.FindBytes(needle, at), at + 4 + static_cast<int64_t>(in_chunk)) << size;
        std::string back(size, '\0');
        file.Seek(at);
        EXPECT_EQ(file.ReadBlock(back.data(), static_cast<int32_t>(size)),
                  static_cast<int32_t>(size));
        EXPECT_EQ(back, chunk) << size;
    }
}

TEST(RawFileNames, ATemporaryNameFitsWheneverTheFilesNameDoes) {
    TempDir dir;
    // Linux allows 255 bytes in a file name. With .new added a name of 251 just fits and one of
    // 252 does not, so the longer ones need a different temporary name.
    for (size_t length : {10u, 251u, 252u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'n');
        const std::string path = dir.File(name);
        WriteFileBytes(path, "old");
        RawFile file(path.c_str());
        ASSERT_TRUE(file.HoldsLock());
        RawFile replacement;
        ASSERT_TRUE(file.BeginReplacement(&replacement));
        EXPECT_LE(std::filesystem::path(replacement.FileName()).filename().string().size(), 255u);
        EXPECT_EQ(length + 4 <= 255, std::string(replacement.FileName()) == path + ".new");
        replacement.WriteBlock("new", 4);
        ASSERT_TRUE(file.CommitReplacement(&replacement));
        file.Close();
        EXPECT_EQ(ReadFileBytes(path), std::string("\x04\0\0\0new\0", 8));
        std::filesystem::remove(path);
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

// A rename over the name, a removal or a directory in its place: the open
// file is no longer the one the name leads to.
TEST(RawFileNames, StillNamedSeesTheNameGoToAnotherFile) {
    TempDir dir;
    const std::string path = dir.File("f");
    struct Case {
        const char* What;
        std::function<void()> Change;
    };
    const Case cases[] = {
        {"renamed over",
         [&] {
             WriteFileBytes(dir.File("g"), "other");
             std::filesystem::rename(dir.File("g"), path);
         }},
        {"removed", [&] { std::filesystem::remove(path); }},
        {"a directory",
         [&] {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Clears what the case before left, be it a file or a directory, so that RawFile makes a
        // new file.
        std::filesystem::remove_all(path);
        RawFile file(path.c_str());
        EXPECT_TRUE(file.StillNamed());
        c.Change();
        EXPECT_FALSE(file.StillNamed());
    }
    // A link to the file names it.
    std::filesystem::remove_all(path);
    RawFile file(path.c_str());
    std::filesystem::create_symlink(path, dir.File("link"));
    RawFile viaLink(dir.File("link").c_str());
    EXPECT_TRUE(file.StillNamed());
    EXPECT_FALSE(viaLink.HoldsLock());  // locked by `file`
}

// A view served from the cache near the end of the file still sees what
// another writer appended after the cache was filled.
TEST(RawFileSearch, AViewPastTheCacheSeesBytesAppendedByAnotherWriter) {
    MemoryFileSystem io;
    io.SetContents("f", "0123456789");
    RawFile reader("", &io);
    // Opened this way the reader must leave the lock free, or the writer below could not add its
    // bytes.
    reader.OpenForReading("f");
    EXPECT_EQ(reader.BytesAt(2, 100), "23456789");
    EXPECT_EQ(reader.BytesAt(4, 100), "456789");  // from the cache
    EXPECT_EQ(reader.BytesAt(10, 100), "");
    {
        RawFile writer("f", &io);
        writer.Seek(writer.Length());
        // WriteBytes puts no count in front, so exactly three bytes are added. The end of the
        // block closes the writer before the reader looks again.
        writer.WriteBytes("abc");
    }
    // The cached bytes reach up to offset 9 and the request goes beyond them, so the file has to
    // be asked again.
    EXPECT_EQ(reader.BytesAt(4, 100), "456789abc");
    EXPECT_EQ(reader.BytesAt(10, 100), "abc");
}

}  // namespace
