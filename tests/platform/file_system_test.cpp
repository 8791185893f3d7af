// The contract of FileSystem and File, run on both implementations: the real
// one in a temporary directory, and the one in memory.
#include "platform/files/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/files/byte_stream.h"
#include "platform/headless/files/memory_file_system.h"
#include "platform/posix/posix_file_system.h"
#include "temp_dir.h"

namespace {

using Kind = Status::Kind;

// Gives the typed tests a real directory. The fixture relies on the same member names in both
// harnesses (fs, Path, MakeDirectory, MakeLink), so one added here is needed in MemoryHarness too.
// The std::filesystem calls used are the throwing overloads: a set-up step that fails ends the
// test with an exception instead of letting it run on half prepared.
struct PosixHarness {
    TempDir dir;
    PosixFileSystem fs;
    std::string Path(const std::string& name) const { return dir.File(name); }
    void MakeDirectory(const std::string& path) { std::filesystem::create_directory(path); }
    void MakeLink(const std::string& path, const std::string& target) {
        // create_symlink takes the target first and the new link second, the reverse of MakeLink's
        // parameters.
        std::filesystem::create_symlink(target, path);
    }
};

struct MemoryHarness {
    MemoryFileSystem fs;
    // Tests pass bare names such as "a" and get an absolute path back, so no test depends on which
    // root its implementation uses.
    std::string Path(const std::string& name) const { return "/mem/" + name; }
    void MakeDirectory(const std::string& path) { fs.MakeDirectory(path); }
    void MakeLink(const std::string& path, const std::string& target) { fs.MakeLink(path, target); }
};

// GoogleTest builds a new fixture for each test, and with it a new harness, so tests can reuse
// names like "a" without meeting each other's files. The base class depends on the template
// parameter, which is why the test bodies must write this-> before its members.
template <typename Harness>
class FileSystemContract : public testing::Test {
  protected:
    // Hands out the interface and not the concrete type, so the tests can call only what both
    // implementations share. Directories and links are made through h_ instead.
    FileSystem& fs() { return h_.fs; }
    std::string Path(const std::string& name) const { return h_.Path(name); }

    // A locked file at `name` holding `bytes`, closed again.
    void Put(const std::string& name, const std::string& bytes) {
        // The handle is local, so the lock is released on return and the test can lock the file
        // itself. An ASSERT that fails in here leaves only this helper, not the calling test.
        std::unique_ptr<File> file;
        ASSERT_TRUE(fs().OpenLocked(Path(name), &file)) << name;
        // Without this, putting a shorter text over a longer one would leave the old tail in
        // place.
        ASSERT_TRUE(file->Truncate(0));
        ASSERT_TRUE(file->WriteAt(0, bytes.data(), bytes.size()));
    }
    // The whole content of `name`, or "<kind N>" on a failure.
    std::string Get(const std::string& name) {
        std::string bytes;
        const Status status = fs().ReadWhole(Path(name), &bytes);
        // Content and failure share one string, so a test can check either with a single
        // comparison against a text or against KindText.
        return status ? bytes : "<kind " + std::to_string(static_cast<int>(status.GetKind())) + ">";
    }
    static std::string KindText(Kind kind) {
        return "<kind " + std::to_string(static_cast<int>(kind)) + ">";
    }
    // Reads `count` bytes of `file` at `offset`.
    static std::string ReadAt(File& file, int64_t offset, size_t count) {
        // The buffer starts at the full count and is cut to what was read, so a short read shows
        // in the result: asking for 100 bytes of an 8-byte file gives a string of 8.
        std::string out(count, '\0');
        size_t got = 0;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns
        // a string.
        EXPECT_TRUE(file.ReadAt(offset, out.data(), count, &got));
        out.resize(got);
        return out;
    }

    Harness h_;
};

using Implementations = testing::Types<MemoryHarness, PosixHarness>;
// Each test below is run once for every harness in the list.
TYPED_TEST_SUITE(FileSystemContract, Implementations);

TYPED_TEST(FileSystemContract, OpenLockedMakesAFileOnceAndKeepsItsContent) {
    std::unique_ptr<File> file;
    bool created = false;
    ASSERT_TRUE(this->fs().OpenLocked(this->Path("a"), &file, &created));
    EXPECT_TRUE(created);
    EXPECT_EQ(file->Length(), 0);
    ASSERT_TRUE(file->WriteAt(0, "hello", 5));
    // "hello" ends at offset 5, so offsets 5 and 6 form the gap and the byte at 7 makes the length
    // 8.
    ASSERT_TRUE(file->WriteAt(7, "!", 1));  // past the end: the gap reads as zeros
    EXPECT_EQ(file->Length(), 8);
    EXPECT_TRUE(file->Sync());
    // The lock lasts as long as the File; without this reset the next OpenLocked would be refused
    // as busy.
    file.reset();

    // `created` is still true from the first call, so the check after this shows that the call
    // itself writes false.
    ASSERT_TRUE(this->fs().OpenLocked(this->Path("a"), &file, &created));
    EXPECT_FALSE(created);
    // The length is passed because the literal holds zero bytes, at which a plain C string would
    // end.
    EXPECT_EQ(this->ReadAt(*file, 0, 100), std::string("hello\0\0!", 8));
    EXPECT_EQ(this->ReadAt(*file, 6, 100), std::string("\0!", 2));
    EXPECT_EQ(this->ReadAt(*file, 8, 10), "");   // at the end
    EXPECT_EQ(this->ReadAt(*file, 50, 10), "");  // beyond it
    ASSERT_TRUE(file->Truncate(2));
    EXPECT_EQ(file->Length(), 2);
    EXPECT_EQ(this->Get("a"), "he");
}

TYPED_TEST(FileSystemContract, TheLockKeepsOtherWritersOutUntilItsFileGoes) {
    this->Put("a", "old");
    std::unique_ptr<File> holder;
    ASSERT_TRUE(this->fs().OpenLocked(this->Path("a"), &holder));

    std::unique_ptr<File> second;
    // Starts as true so that a refused call has to clear it.
    bool created = true;
    const Status refused = this->fs().OpenLocked(this->Path("a"), &second, &created);
    EXPECT_EQ(refused.GetKind(), Kind::kBusy);
    EXPECT_EQ(second, nullptr);
    EXPECT_FALSE(created);
    // The name being taken is reported ahead of the lock being held: kExists here, where
    // OpenLocked gave kBusy.
    EXPECT_EQ(this->fs().CreateNewLocked(this->Path("a"), &second).GetKind(), Kind::kExists);
    // Readers take no lock and are not kept out.
    std::unique_ptr<File> reader;
    ASSERT_TRUE(this->fs().OpenForReading(this->Path("a"), &reader));
    EXPECT_EQ(this->ReadAt(*reader, 0, 10), "old");

    holder.reset();
    EXPECT_TRUE(this->fs().OpenLocked(this->Path("a"), &second));
    EXPECT_EQ(this->Get("a"), "old");  // nothing was touched by the refusals
}

TYPED_TEST(FileSystemContract, WhatIsMissingOrNoRegularFileIsRefusedByKind) {
    std::unique_ptr<File> file;
    FileFacts facts;
    EXPECT_EQ(this->fs().OpenForReading(this->Path("none"), &file).GetKind(), Kind::kNotFound);
    EXPECT_EQ(this->fs().Stat(this->Path("none"), &facts).GetKind(), Kind::kNotFound);
    EXPECT_EQ(this->fs().Remove(this->Path("none")).GetKind(), Kind::kNotFound);
    EXPECT_EQ(this->fs().Rename(this->Path("none"), this->Path("b")).GetKind(), Kind::kNotFound);
    EXPECT_EQ(this->Get("none"), this->KindText(Kind::kNotFound));

    const std::string dir = this->Path("dir");
    this->h_.MakeDirectory(dir);
    EXPECT_TRUE(this->fs().IsDirectory(dir));
    // Asking about a directory succeeds; only opening it as a file is refused.
    ASSERT_TRUE(this->fs().Stat(dir, &facts));
    EXPECT_TRUE(facts.Directory);
    EXPECT_FALSE(facts.Regular);
    EXPECT_EQ(this->fs().OpenForReading(dir, &file).GetKind(), Kind::kNotRegular);
    EXPECT_EQ(this->fs().OpenLocked(dir, &file).GetKind(), Kind::kNotRegular);
    EXPECT_EQ(file, nullptr);
}

TYPED_TEST(FileSystemContract, OpenFilesKeepTheirFileOverRenameAndRemove) {
    this->Put("a", "first");
    this->Put("b", "second");
    std::unique_ptr<File> a;
    ASSERT_TRUE(this->fs().OpenLocked(this->Path("a"), &a));
    // NamesFile compares the file itself, not the path it was opened by. The same question gives
    // false below, once another file has taken the name.
    EXPECT_TRUE(this->fs().NamesFile(*a, this->Path("a")));

    // Renaming replaces an existing target even while that target is open and locked. The name "a"
    // now leads to the file from "b", while the handle goes on reading "first".
    ASSERT_TRUE(this->fs().Rename(this->Path("b"), this->Path("a")));
    EXPECT_FALSE(this->fs().NamesFile(*a, this->Path("a")));
    EXPECT_EQ(this->ReadAt(*a, 0, 10), "first");
    EXPECT_EQ(this->Get("a"), "second");
    EXPECT_EQ(this->Get("b"), this->KindText(Kind::kNotFound));

    std::unique_ptr<File> renamed;
    ASSERT_TRUE(this->fs().OpenLocked(this->Path("a"), &renamed));  // a's lock stayed with a
    // Removing takes away the name only; the open handle still reads the content.
    ASSERT_TRUE(this->fs().Remove(this->Path("a")));
    EXPECT_FALSE(this->fs().NamesFile(*renamed, this->Path("a")));
    EXPECT_EQ(this->ReadAt(*renamed, 0, 10), "second");
}

TYPED_TEST(FileSystemContract, LinksLeadToTheirTarget) {
    this->Put("target", "t");
    this->h_.MakeLink(this->Path("link"), this->Path("target"));
    // Both sides are resolved, since the directory holding them may itself be reached through a
    // link.
    EXPECT_EQ(this->fs().ResolveLinks(this->Path("link")),
              this->fs().ResolveLinks(this->Path("target")));
    EXPECT_EQ(this->fs().ResolveLinks(this->Path("none")), this->Path("none"));

    std::unique_ptr<File> file;
    // Opening through the link must find the existing target, so this has to turn false.
    bool created = true;
    ASSERT_TRUE(this->fs().OpenLocked(this->Path("link"), &file, &created));
    EXPECT_FALSE(created);
    EXPECT_TRUE(this->fs().NamesFile(*file, this->Path("target")));
    // The target holds one byte, "t", so a write at offset 1 extends it to "tu".
    ASSERT_TRUE(file->WriteAt(1, "u", 1));
    EXPECT_EQ(this->Get("target"), "tu");
    // A link is a name: it is never made new over.
    std::unique_ptr<File> made;
    EXPECT_EQ(this->fs().CreateNewLocked(this->Path("link"), &made).GetKind(), Kind::kExists);
}

TYPED_TEST(FileSystemContract, ModesAreSetAndCopied) {
    std::unique_ptr<File> from;
    std::unique_ptr<File> to;
    ASSERT_TRUE(this->fs().CreateNewLocked(this->Path("from"), &from));
    ASSERT_TRUE(this->fs().CreateNewLocked(this->Path("to"), &to));
    ASSERT_TRUE(from->SetMode(0640));
    ASSERT_TRUE(from->CopyAttributesTo(*to));
    // The copied mode is read back twice, by path with Stat and through the open handle with
    // Facts, and the two must agree.
    FileFacts facts;
    ASSERT_TRUE(this->fs().Stat(this->Path("to"), &facts));
    EXPECT_EQ(facts.Mode, 0640u);
    EXPECT_TRUE(facts.Regular);
    ASSERT_TRUE(to->Facts(&facts));
    EXPECT_EQ(facts.Mode, 0640u);
    // A default mode may hold permission bits only, nothing above 0777.
    EXPECT_EQ(this->fs().NewFileMode() & ~0777u, 0u);
}

TYPED_TEST(FileSystemContract, TemporariesAreNewPrivateFilesBesideTheirPrefix) {
    // The prefix is itself the name of an existing file, which must come through untouched.
    this->Put("x.tmp", "taken");
    std::unique_ptr<File> one;
    std::unique_ptr<File> two;
    std::string a;
    std::string b;
    ASSERT_TRUE(this->fs().CreateTemporary(this->Path("x.tmp"), &one, &a));
    ASSERT_TRUE(this->fs().CreateTemporary(this->Path("x.tmp"), &two, &b));
    EXPECT_NE(a, b);
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test.
    EXPECT_EQ(a.rfind(this->Path("x.tmp"), 0), 0u);
    // Six characters are added to the prefix, as mkstemp does.
    EXPECT_EQ(a.size(), this->Path("x.tmp").size() + 6);
    FileFacts facts;
    ASSERT_TRUE(this->fs().Stat(a, &facts));
    EXPECT_EQ(facts.Mode, 0600u);
    EXPECT_EQ(facts.Size, 0);
    EXPECT_EQ(this->Get("x.tmp"), "taken");
}

TYPED_TEST(FileSystemContract, AppendingWritesAtTheEndAndRefusesLinksAndFolders) {
    std::unique_ptr<File> log;
    FileFacts facts;
    // Opening for appending makes the file when it is missing, and fills in its facts in the same
    // call.
    ASSERT_TRUE(this->fs().OpenForAppending(this->Path("log"), &log, &facts));
    EXPECT_EQ(facts.Size, 0);
    EXPECT_EQ(facts.Mode, 0600u);
    ASSERT_TRUE(log->Append("one\n", 4));
    // Another writer's bytes in between: the next line still goes after them.
    {
        std::unique_ptr<File> other;
        // This succeeds while `log` is open, so appending holds no lock that keeps a locking
        // writer out.
        ASSERT_TRUE(this->fs().OpenLocked(this->Path("log"), &other));
        ASSERT_TRUE(other->WriteAt(4, "two\n", 4));
    }
    // The first line ended at offset 4 and the other writer filled 4 to 8. An append from a
    // remembered position would overwrite "two".
    ASSERT_TRUE(log->Append("three\n", 6));
    EXPECT_TRUE(log->SyncData());
    EXPECT_EQ(this->Get("log"), "one\ntwo\nthree\n");
    log.reset();
    ASSERT_TRUE(this->fs().OpenForAppending(this->Path("log"), &log, &facts));
    // The three lines are 4, 4 and 6 bytes long.
    EXPECT_EQ(facts.Size, 14);

    this->h_.MakeLink(this->Path("link"), this->Path("log"));
    this->h_.MakeDirectory(this->Path("dir"));
    std::unique_ptr<File> refused;
    // OpenLocked follows a link, but appending refuses one.
    EXPECT_FALSE(this->fs().OpenForAppending(this->Path("link"), &refused));
    EXPECT_FALSE(this->fs().OpenForAppending(this->Path("dir"), &refused));
    EXPECT_EQ(refused, nullptr);
}

TYPED_TEST(FileSystemContract, AFileReadStreamReadsInOrderUpToTheSizeGiven) {
    this->Put("s", "0123456789");
    std::unique_ptr<FileReadStream> whole;
    ASSERT_TRUE(FileReadStream::Open(this->fs(), this->Path("s"), &whole));
    uint8_t buf[16] = {};
    EXPECT_EQ(whole->Read(buf, 4), 4);
    EXPECT_EQ(whole->Read(buf + 4, 16), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 10), "0123456789");
    EXPECT_EQ(whole->Read(buf, 16), 0);
    // Seeking works after the end has been reached; from 8 of 10 bytes, two remain.
    ASSERT_TRUE(whole->Seek(8));
    EXPECT_EQ(whole->Read(buf, 16), 2);

    // With a size, bytes added after it are not read.
    std::unique_ptr<File> file;
    ASSERT_TRUE(this->fs().OpenForReading(this->Path("s"), &file));
    FileReadStream sized(std::move(file), 5);
    // Put rewrites the same file in place, so the stream opened before it sees 13 bytes there and
    // must still stop at its own 5.
    this->Put("s", "0123456789abc");
    EXPECT_EQ(sized.Read(buf, 16), 5);
    EXPECT_EQ(sized.Read(buf, 16), 0);
    EXPECT_EQ(sized.Size(), 5);
    // True means that no error occurred: stopping at the given size does not count as a failure.
    EXPECT_TRUE(sized.Failure());
    std::unique_ptr<FileReadStream> none;
    EXPECT_EQ(FileReadStream::Open(this->fs(), this->Path("none"), &none).GetKind(),
              Kind::kNotFound);
}

}  // namespace
