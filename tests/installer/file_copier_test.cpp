// The copy of one file as its observers hear it, over drives in memory: the
// order of what they are told, the bytes they see, who answers the disk
// prompt, and a stop asked for before a chunk.
#include "installer/file_copier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer_fixture.h"

namespace {

// Writes down what it is told; answers as set.
struct Listener : CopyObserver {
    std::vector<std::string> Events;
    std::string Bytes;  // of the chunks that came with their bytes
    int Answer = kNoAnswer;
    int StopBeforeChunk = 0;  // GoOn answers false before this chunk (1 = first)
    int chunks = 0;

    void CopyingFile(const ScriptFile& file, std::string_view dest) override {
        Events.push_back("copying " + file.SourceName.Str() + " to " + std::string(dest));
    }
    void WillWriteFile(std::string_view dest) override {
        Events.push_back("will write " + std::string(dest));
    }
    bool GoOn() override { return ++chunks != StopBeforeChunk; }
    void ChunkCopied(const uint8_t* data, size_t size) override {
        Events.push_back("chunk " + std::to_string(size));
        Bytes.append(reinterpret_cast<const char*>(data), size);
    }
    int AskForDisk(const ScriptDisk& disk, const ScriptFile& file) override {
        Events.push_back("ask " + disk.DiskId.Str() + " " + file.SourceName.Str());
        return Answer;
    }
    void DiskError(int32_t code) override { Events.push_back("error " + std::to_string(code)); }
    void Damaged(const ScriptFile& file) override {
        Events.push_back("damaged " + file.SourceName.Str());
    }
    void FileWritten(std::string_view dest) override {
        Events.push_back("written " + std::string(dest));
    }
};

class FileCopierTest : public testing::Test, public InstallerFixture {
  protected:
    FileCopierTest() : disk_("DISK1", "Disk 1") {
        file_.SourceName = "DATA.BIN";
        file_.DiskId = "DISK1";
        copier_.AddObserver(&first_);
        copier_.AddObserver(&second_);
    }
    void Source(std::string bytes) {
        file_.Size = static_cast<int32_t>(bytes.size());
        ASSERT_TRUE(dos.AddFile("A:\\DATA.BIN", std::move(bytes)));
    }

    ScriptDisk disk_;
    ScriptFile file_;
    FileCopier copier_{dos, context, nullptr};
    Listener first_;
    Listener second_;
};

TEST_F(FileCopierTest, EveryObserverHearsTheFileInOrderWithItsBytes) {
    std::string bytes(2500, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 13 + i / 1024);
    }
    Source(bytes);
    EXPECT_EQ(copier_.CopyFile(disk_, file_), 0);
    const std::vector<std::string> heard = {"copying DATA.BIN to C:\\SNIPVAUL\\DATA.BIN",
                                            "will write C:\\SNIPVAUL\\DATA.BIN",
                                            "chunk 1024",
                                            "chunk 1024",
                                            "chunk 452",
                                            "written C:\\SNIPVAUL\\DATA.BIN"};
    EXPECT_EQ(first_.Events, heard);
    EXPECT_EQ(second_.Events, heard);
    EXPECT_EQ(first_.Bytes, bytes);
    EXPECT_EQ(dos.Contents("C:\\SNIPVAUL\\DATA.BIN"), bytes);
}

TEST_F(FileCopierTest, TheFirstObserverThatAnswersTheDiskPromptDecides) {
    // Nobody answers: the copy gives up.
    EXPECT_EQ(copier_.CopyFile(disk_, file_), FileCopier::kGivenUp);
    EXPECT_EQ(first_.Events, std::vector<std::string>{"ask DISK1 DATA.BIN"});

    // One observer moves the source without answering, the next answers "try
    // again", and the one after it is never asked.
    struct Mover : CopyObserver {
        ScriptContext* Context = nullptr;
        int AskForDisk(const ScriptDisk&, const ScriptFile&) override {
            Context->SourceDir = "C:\\DISK\\";
            return kNoAnswer;
        }
    } mover;
    mover.Context = &context;
    Listener answers;
    answers.Answer = 1;
    Listener last;
    last.Answer = FileCopier::kGivenUp;
    ASSERT_TRUE(dos.AddFile("C:\\DISK\\DATA.BIN", "found"));
    file_.Size = 5;
    FileCopier copier(dos, context, nullptr);
    for (CopyObserver* o :
         {static_cast<CopyObserver*>(&mover), static_cast<CopyObserver*>(&answers),
          static_cast<CopyObserver*>(&last)}) {
        copier.AddObserver(o);
    }
    EXPECT_EQ(copier.CopyFile(disk_, file_), 0);
    EXPECT_EQ(answers.Events.front(), "ask DISK1 DATA.BIN");
    EXPECT_EQ(last.Events.front(), "copying DATA.BIN to C:\\SNIPVAUL\\DATA.BIN");
    EXPECT_EQ(dos.Contents("C:\\SNIPVAUL\\DATA.BIN"), "found");
}

TEST_F(FileCopierTest, AStopBeforeAChunkCopiesItAndPutsNothingInPlace) {
    Source(std::string(3000, 'x'));
    ASSERT_TRUE(dos.AddFile("C:\\SNIPVAUL\\DATA.BIN", "old"));
    second_.StopBeforeChunk = 2;
    EXPECT_EQ(copier_.CopyFile(disk_, file_), FileCopier::kCancelled);
    EXPECT_EQ(first_.Events.back(), "chunk 1024");  // the chunk in hand, then no more
    EXPECT_EQ(first_.Bytes.size(), 2048u);
    EXPECT_EQ(dos.Contents("C:\\SNIPVAUL\\DATA.BIN"), "old");
    EXPECT_EQ(dos.List("C:\\SNIPVAUL"), std::vector<std::string>{"DATA.BIN"});
}

TEST_F(FileCopierTest, AFileOfAnotherSizeIsDamagedAndNotWritten) {
    Source("four");
    file_.Size = 5;
    EXPECT_EQ(copier_.CopyFile(disk_, file_), FileCopier::kDamaged);
    EXPECT_EQ(first_.Events.back(), "damaged DATA.BIN");
    EXPECT_FALSE(dos.Exists("C:\\SNIPVAUL\\DATA.BIN"));
}

}  // namespace
