#include "store/store_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/desktop/headless_clipboard.h"
#include "platform/headless/dialogs/headless_dialog_host.h"
#include "platform/headless/dialogs/headless_file_open_dialog.h"
#include "platform/headless/desktop/headless_help_engine.h"
#include "platform/headless/window/headless_message_queue.h"
#include "resources/utility_dialogs.h"
#include "store/store_messages.h"
#include "temp_dir.h"

namespace {

// Button ids. The id clicked becomes the result of the dialog, and Escape gives the same result as
// Cancel.
constexpr int kOk = 1, kCancel = 2, kHelp = 998;

// The window's services, headless, and a StoreCommands over them. Dates are
// 3 July 1995.
class StoreCommandsTest : public ::testing::Test {
  protected:
    StoreCommandsTest() { Reopen(); }

    // A new window on the same services (the previous one closes its files).
    void Reopen() {
        // The constructor calls this too, and then there is no previous window to close.
        if (cmds) {
            cmds->CloseFiles();
        }
        // The old object must be gone before the new one is built. Assigning alone would construct
        // the new one first, while the old one still existed.
        cmds.reset();
        cmds = std::make_unique<StoreCommands>(clipboard, dialogs, fileOpen, help, queue, clock);
    }

    std::string Path(const std::string& name) const { return dir.File(name); }

    // A failed ASSERT in a helper returns from the helper alone; the test itself goes on and may
    // report further failures after the first.
    void Attach(const std::string& name) {
        ASSERT_EQ(cmds->AttachDataFile(Path(name).c_str()), StoreCommands::AttachResult::kAttached);
    }

    // The ids of the UM_SHOWMESSAGE posts since the last call; other
    // messages are dropped.
    std::vector<int> Messages() {
        std::vector<int> ids;
        // Empties the queue, so each call reports just what was posted since the call before. An
        // expectation placed after several commands sees all their messages in order.
        while (auto m = queue.Take()) {
            if (m->Message == UM_SHOWMESSAGE) {
                ids.push_back(m->WordParam);
            }
        }
        return ids;
    }

    // Queues a store-dialog answer that types `subject` (unless null) and
    // clicks `button`.
    void AnswerStore(const char* subject, int button = kOk) {
        // The answer runs later, when the command opens the dialog, so it has to be queued before
        // the command is called. The template name ties it to the store dialog.
        dialogs.QueueAnswer("STORECLIP_DLG", [subject, button](HeadlessDialog& d) {
            if (subject != nullptr) {
                d.Type(101, subject);
            }
            d.Click(button);
        });
    }
    // The strings are taken by value and captured as copies, because the answer runs after this
    // function has returned.
    void AnswerEnter(std::string subject, std::string text, int button = kOk) {
        dialogs.QueueAnswer("ENTERTEXT_DLG", [=](HeadlessDialog& d) {
            d.Type(101, subject);
            d.Type(105, text);
            d.Click(button);
        });
    }
    // Stores `outsideText` through the clipboard under `subject`.
    void StoreClip(const std::string& outsideText, const char* subject) {
        // A null subject leaves the one the dialog suggests from the first line of the text, so
        // StoreClip("Same\nbody", nullptr) stores under "Same".
        clipboard.PutOutsideText(outsideText);
        AnswerStore(subject);
        cmds->StoreClipboard();
    }
    // Reads `subject` through the read dialog, picking it by double click.
    void ReadBack(const std::string& subject) {
        // In the read dialog control 101 is the list of Subjects; in the store and enter dialogs
        // the same id is the Subject field.
        dialogs.QueueAnswer("READCLIP_DLG",
                            [subject](HeadlessDialog& d) { d.DoubleClick(101, subject); });
        cmds->ReadItem();
    }

    // Needs at least one dialog to have run, since back() on an empty list is undefined.
    const DialogRun& LastRun() const { return dialogs.Runs().back(); }
    std::string LastRunText(int id) const {
        const ControlState* c = LastRun().Find(id);
        // The marker keeps a control that does not exist apart from one that is empty.
        return c != nullptr ? c->Text : "<no control>";
    }

    // Reports what the scripted dialogs recorded as failures during the test. The first entry is
    // read only when the check fails, so an empty list is not indexed.
    void TearDown() override { EXPECT_TRUE(dialogs.Failures().empty()) << dialogs.Failures()[0]; }

    TempDir dir;
    HeadlessClipboard clipboard;
    HeadlessDialogHost dialogs{UtilityDialogs()};
    HeadlessFileOpenDialog fileOpen;
    HeadlessHelpEngine help;
    HeadlessMessageQueue queue;
    FixedClock clock{LocalTime{1995, 7, 3, 12, 0, 0}};
    // Declared last and therefore destroyed first, while the services it was built over and the
    // folder with its files still exist.
    std::unique_ptr<StoreCommands> cmds;
};

// With no vault attached the commands stop before they touch anything: no dialog is shown, the
// clipboard is not opened and no file is made.
TEST_F(StoreCommandsTest, WithoutADataFileEveryItemCommandGivesMessage1) {
    clipboard.PutOutsideText("some text");
    cmds->StoreClipboard();
    cmds->EnterText();
    cmds->ReadItem();
    EXPECT_EQ(Messages(), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(dialogs.Runs().empty());
    EXPECT_EQ(clipboard.OpenCount(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(StoreCommandsTest, OpenDataFileForcesTheExtensionsAndRefreshesTheCaption) {
    fileOpen.QueueAnswer(Path("notes.txt"));
    cmds->OpenDataFile();
    // With no vault attached there is no folder to start from, so the pattern is a bare "*".
    EXPECT_EQ(fileOpen.Specs().back(), "*");
    ASSERT_TRUE(std::filesystem::exists(Path("notes.CDF")));
    ASSERT_TRUE(std::filesystem::exists(Path("notes.NDX")));
    // Attaching a new name makes both files at once, and both stay empty until something is stored
    // and saved.
    EXPECT_EQ(std::filesystem::file_size(Path("notes.CDF")), 0u);
    EXPECT_EQ(std::filesystem::file_size(Path("notes.NDX")), 0u);
    EXPECT_FALSE(std::filesystem::exists(Path("notes.txt")));
    EXPECT_STREQ(cmds->FileTitle, "notes");
    EXPECT_EQ(cmds->DataPath, Path("notes.CDF"));
    ASSERT_EQ(queue.Size(), 1u);
    EXPECT_EQ(queue.Pending().front().Message, UM_REFRESHCAPTION);
    // Takes the caption message out, so that the queue can be checked for being empty after the
    // Cancel below.
    queue.Take();

    cmds->ReadItem();  // empty index: no dialog
    EXPECT_EQ(Messages(), (std::vector<int>{3}));
    EXPECT_TRUE(dialogs.Runs().empty());

    // The next open starts in the attached file's directory; Cancel keeps
    // everything as it is.
    fileOpen.QueueCancel();
    cmds->OpenDataFile();
    EXPECT_EQ(fileOpen.Specs().back(), Path("*.CDF"));
    EXPECT_STREQ(cmds->FileTitle, "notes");
    EXPECT_TRUE(queue.Empty());
}

TEST_F(StoreCommandsTest, StoreDialogIsFilledFromTheClipboardAndToday) {
    struct Case {
        const char* Clip;     // outside text (LF)
        const char* Subject;  // suggested
    };
    // The suggestion is the first line that is not blank, without its leading blanks and cut to 23
    // bytes. Of 22 letters and a two-byte character the cut would take half the character, so it
    // is dropped and 22 bytes stay; with 21 letters, 21 + 2 = 23 and it fits.
    const Case cases[] = {
        {"  Hello world\nSecond line", "Hello world"},
        {"\n\t \r\nfirst\nsecond", "first"},
        {"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvw"},  // 30: first 23
        {"single", "single"},
        // 22 ASCII bytes and a 2-byte character: the cut keeps the character whole.
        {"abcdefghijklmnopqrstuv\xc3\xa9xyz", "abcdefghijklmnopqrstuv"},
        {"abcdefghijklmnopqrstu\xc3\xa9xyz", "abcdefghijklmnopqrstu\xc3\xa9"},
        {"   ", ""},
    };
    Attach("n");
    for (const Case& c : cases) {
        clipboard.PutOutsideText(c.Clip);
        // Cancelling each round keeps the vault empty, so no case can collide with the Subject of
        // an earlier one.
        AnswerStore(nullptr, kCancel);
        cmds->StoreClipboard();
        EXPECT_EQ(LastRunText(101), c.Subject) << c.Clip;
        // The dialog shows the text as it is inside the clipboard, with CR LF line ends, and not
        // the LF text put in from outside.
        EXPECT_EQ(LastRunText(105), *clipboard.InsideText());
        EXPECT_EQ(LastRunText(102), "");
        EXPECT_EQ(LastRunText(103), "");
        EXPECT_EQ(LastRunText(104), "07/03/95");
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(std::filesystem::file_size(Path("n.CDF")), 0u);
}

TEST_F(StoreCommandsTest, DialogLimitsCountBytes) {
    Attach("n");
    clipboard.PutOutsideText(std::string(3000, 'x'));
    AnswerStore(nullptr, kCancel);
    cmds->StoreClipboard();
    const DialogRun& store = LastRun();
    EXPECT_EQ(store.Find(101)->TextLimit, 24);
    EXPECT_EQ(store.Find(104)->TextLimit, 8);
    // The store dialog takes one byte less than the enter dialog, whose limit is 2047.
    EXPECT_EQ(store.Find(105)->TextLimit, 2046);
    EXPECT_EQ(store.Find(105)->Text.size(), 2046u);

    // Where the cut falls between CR and LF the line end goes whole.
    clipboard.PutOutsideText(std::string(2045, 'x') + "\nmore");
    // 2045 letters put the CR at byte 2046 and the LF at 2047. A cut at 2046 would leave a lone
    // CR, so it is taken off as well and 2045 bytes remain.
    AnswerStore(nullptr, kCancel);
    cmds->StoreClipboard();
    EXPECT_EQ(LastRun().Find(105)->Text, std::string(2045, 'x'));
    clipboard.PutOutsideText(std::string(2044, 'x') + "\nmore");
    // One letter less and the line end just fits: 2044 + 2 = 2046.
    AnswerStore(nullptr, kCancel);
    cmds->StoreClipboard();
    EXPECT_EQ(LastRun().Find(105)->Text, std::string(2044, 'x') + "\r\n");

    AnswerEnter("s", "", kCancel);
    cmds->EnterText();
    EXPECT_EQ(LastRun().Find(105)->TextLimit, 2047);
    EXPECT_EQ(LastRun().Find(102)->TextLimit, 24);
    EXPECT_EQ(LastRunText(104), "07/03/95");
}

// Pins the layout on disk. Vaults already written depend on it, so a change that breaks this test
// also breaks reading them.
TEST_F(StoreCommandsTest, AnItemRecordIsWrittenByteForByte) {
    Attach("n");
    dialogs.QueueAnswer("ENTERTEXT_DLG", [](HeadlessDialog& d) {
        d.Type(101, "Hello");
        d.Type(104, "01/02/03");
        d.Type(105, "abc");
        d.Click(kOk);
    });
    cmds->EnterText();
    // Numbers are four bytes, low byte first, and each length counts the closing null. 0x29 is 41,
    // the size of what follows: 10 for "Hello" with its length, 5 and 5 for two empty fields, 13
    // for the Date and 8 for the text. With the 13 bytes in front that makes 54. The Date is on
    // its own line of the literal because \0 followed by 01 would be read as one octal escape.
    const std::string expected(
        "\x08"
        "CF_TEXT\0"
        "\x29\0\0\0"
        "\x06\0\0\0Hello\0"
        "\x01\0\0\0\0"
        "\x01\0\0\0\0"
        "\x09\0\0\0"
        "01/02/03\0"
        "\x04\0\0\0abc\0",
        54);
    EXPECT_EQ(ReadFileBytes(Path("n.CDF")), expected);
    // The index maps a Subject to the offset of its record, and the first record starts at 0. A
    // Subject that is not there gives -1, so 0 must not be taken for "not found".
    EXPECT_EQ(cmds->Index.Find("Hello"), 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(StoreCommandsTest, StoredItemsSurviveAReattachAndReadBackExactly) {
    Attach("n");
    StoreClip("first item\nline two\n", nullptr);
    // The second record begins where the first ends, so the file's length at this moment is the
    // offset expected for "Second one".
    const auto firstLength = static_cast<int32_t>(std::filesystem::file_size(Path("n.CDF")));
    StoreClip("second\n\ttabbed\n", "Second one");
    ASSERT_TRUE(Messages().empty());
    Reopen();  // closes: the index is saved
    Attach("n");
    ASSERT_EQ(cmds->Index.Count(), 2);
    EXPECT_EQ(cmds->Index.Find("first item"), 0);
    EXPECT_EQ(cmds->Index.Find("Second one"), firstLength);

    ReadBack("Second one");
    const ControlState* list = LastRun().Find(101);
    EXPECT_EQ(list->Entries, (std::vector<std::string>{"first item", "Second one"}));
    // The same item seen from both sides: other programs get LF line ends, while the clipboard
    // holds CR LF as the record does.
    EXPECT_EQ(clipboard.OutsideText(), "second\n\ttabbed\n");
    EXPECT_EQ(clipboard.InsideText(), "second\r\n\ttabbed\r\n");
    EXPECT_STREQ(cmds->CurrentItem.Subject, "Second one");
    EXPECT_EQ(clipboard.Misuses(), 0);
}

// The check covers both ways of storing, the clipboard and typed text, and comes before the write,
// so the data file keeps its length.
TEST_F(StoreCommandsTest, ASubjectAlreadyUsedGivesMessage4AndWritesNothing) {
    Attach("n");
    StoreClip("Same\nbody", nullptr);
    const auto length = std::filesystem::file_size(Path("n.CDF"));
    StoreClip("Same\nother body", nullptr);
    AnswerEnter("Same", "typed");
    cmds->EnterText();
    EXPECT_EQ(Messages(), (std::vector<int>{4, 4}));
    EXPECT_EQ(std::filesystem::file_size(Path("n.CDF")), length);
    EXPECT_EQ(cmds->Index.Count(), 1);

    // Letter case and the empty Subject make other subjects.
    AnswerEnter("same", "x");
    cmds->EnterText();
    // The dialog accepts an empty Subject, though the command line refuses one.
    AnswerEnter("", "y");
    cmds->EnterText();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(cmds->Index.Count(), 3);
}

TEST_F(StoreCommandsTest, HelpOpensTheDialogsContextAndEndsTheCommand) {
    Attach("n");
    StoreClip("kept\n", nullptr);  // so that the read dialog opens
    struct Case {
        const char* Template;
        int Context;
    };
    // Each dialog has its own help context, and these numbers do not follow the order of the
    // commands.
    const Case cases[] = {{"STORECLIP_DLG", 1}, {"ENTERTEXT_DLG", 3}, {"READCLIP_DLG", 2}};
    for (const Case& c : cases) {
        dialogs.QueueAnswer(c.Template, [](HeadlessDialog& d) {
            // The read dialog has a list to select from and no Subject field to type in, so its
            // answer differs from the other two.
            if (d.TemplateName() == "READCLIP_DLG") {
                d.Select(101, "kept");
            } else {
                d.Type(101, "typed subject");
            }
            d.Click(kHelp);
        });
        const auto before = clipboard.SetHistory().size();
        std::string name = c.Template;
        if (name == "STORECLIP_DLG") {
            cmds->StoreClipboard();
        } else if (name == "ENTERTEXT_DLG") {
            cmds->EnterText();
        } else {
            cmds->ReadItem();
        }
        EXPECT_EQ(LastRun().Result, kHelp);
        ASSERT_FALSE(help.Calls().empty());
        EXPECT_EQ(help.Calls().back(), (HelpCall{"SNIPVAUL.HLP", HELP_CONTEXT, c.Context}));
        // Help pressed in the read dialog must not put the selected item on the clipboard, so the
        // number of clipboard writes has to stay the same.
        EXPECT_EQ(clipboard.SetHistory().size(), before) << name;
    }
    // Help copies back as OK does; the command uses none of it.
    EXPECT_STREQ(cmds->StoreFields.Subject, "typed subject");
    EXPECT_STREQ(cmds->EnterFields.Subject, "typed subject");
    EXPECT_EQ(cmds->SubjectList.Selection, "kept");
    EXPECT_EQ(cmds->Index.Count(), 1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(StoreCommandsTest, CancelAndEscapeLeaveTheBufferAsItWas) {
    Attach("n");
    clipboard.PutOutsideText("Original\n");
    dialogs.QueueAnswer([](HeadlessDialog& d) {
        d.Type(101, "changed");
        d.Type(105, "changed text");
        d.Click(kCancel);
    });
    cmds->StoreClipboard();
    // The buffer was filled from the clipboard before the dialog opened, so after Cancel it holds
    // that suggestion and nothing of what was typed.
    EXPECT_STREQ(cmds->StoreFields.Subject, "Original");
    EXPECT_STREQ(cmds->StoreFields.Text, "Original\r\n");

    dialogs.QueueAnswer([](HeadlessDialog& d) {
        d.Type(101, "changed");
        d.PressEscape();
    });
    cmds->EnterText();
    EXPECT_EQ(LastRun().Result, kCancel);
    // The enter dialog starts with an empty Subject, so that is what remains after Escape.
    EXPECT_STREQ(cmds->EnterFields.Subject, "");
    EXPECT_EQ(std::filesystem::file_size(Path("n.CDF")), 0u);
    EXPECT_EQ(cmds->Index.Count(), 0);
}

// Three ways to get no text: the clipboard holds none, it cannot be opened, or it opens but does
// not hand the data over. An item is stored beforehand so that the buffer still holds an older
// text, which must not be offered as if it were new.
TEST_F(StoreCommandsTest, ClipboardWithoutUsableTextGivesMessage2AndNoDialog) {
    Attach("n");
    StoreClip("Earlier text\n", "earlier");
    ASSERT_EQ(cmds->Index.Count(), 1);
    const auto runs = dialogs.Runs().size();

    clipboard.ClearOutside();
    cmds->StoreClipboard();
    clipboard.PutOutsideText("new text");
    clipboard.SetRefuseOpen(true);
    cmds->StoreClipboard();
    clipboard.SetRefuseOpen(false);
    clipboard.SetWithholdData(true);
    cmds->StoreClipboard();

    EXPECT_EQ(Messages(), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(dialogs.Runs().size(), runs);  // the stale text was never shown
    // The last case fails after the clipboard was opened, and it has to be closed again or other
    // programs could not use it.
    EXPECT_FALSE(clipboard.IsOpen());
    EXPECT_EQ(clipboard.Misuses(), 0);
    EXPECT_EQ(cmds->Index.Count(), 1);
}

TEST_F(StoreCommandsTest, ReadItemChangesTheClipboardOnlyForAReadableChosenItem) {
    Attach("n");
    StoreClip("stored\n", nullptr);
    clipboard.PutOutsideText("the user's clipboard");

    // OK with nothing selected.
    dialogs.QueueAnswer("READCLIP_DLG", [](HeadlessDialog& d) { d.Click(kOk); });
    cmds->ReadItem();
    // Cancel after choosing.
    dialogs.QueueAnswer("READCLIP_DLG", [](HeadlessDialog& d) {
        d.Select(101, "stored");
        d.Click(kCancel);
    });
    cmds->ReadItem();
    // The clipboard cannot be opened: no message.
    clipboard.SetRefuseOpen(true);
    // The dialog opens and an item is chosen as usual; the command fails only afterwards, when it
    // tries to open the clipboard.
    ReadBack("stored");
    clipboard.SetRefuseOpen(false);
    // Checked once for all three attempts, as each of them should leave the user's text in place.
    EXPECT_EQ(clipboard.OutsideText(), "the user's clipboard");
    EXPECT_TRUE(Messages().empty());

    // OK on a selection reads it, as the double click does.
    dialogs.QueueAnswer("READCLIP_DLG", [](HeadlessDialog& d) {
        d.Select(101, "stored");
        d.Click(kOk);
    });
    cmds->ReadItem();
    EXPECT_EQ(clipboard.OutsideText(), "stored\n");
}

TEST_F(StoreCommandsTest, EnterTextStoresTypedLinesWithCrLf) {
    Attach("n");
    AnswerEnter("typed", "one\ntwo");
    cmds->EnterText();
    ASSERT_TRUE(Messages().empty());
    ReadBack("typed");
    // The line break typed as LF is stored as CR LF, and no line end is added after the last line.
    EXPECT_EQ(clipboard.InsideText(), "one\r\ntwo");
    EXPECT_STREQ(cmds->CurrentItem.Date, "07/03/95");
}

TEST_F(StoreCommandsTest, AFileInUseIsNotAttachedAndNothingIsWritten) {
    Attach("n");
    StoreClip("x\n", "x");
    // Closes the vault so that its locks are free; otherwise the test could not take them below to
    // play the other program.
    Reopen();
    const std::string before = ReadFileBytes(Path("n.CDF"));
    const std::string indexBefore = ReadFileBytes(Path("n.NDX"));

    RawFile other(Path("n.CDF").c_str());  // another Snipvault holds it
    ASSERT_TRUE(other.HoldsLock());
    // The extension is replaced before the lock is tried, so n.txt runs into the lock on n.CDF.
    EXPECT_EQ(cmds->AttachDataFile(Path("n.txt").c_str()), StoreCommands::AttachResult::kInUse);
    EXPECT_FALSE(cmds->IsAttached());
    EXPECT_STREQ(cmds->FileTitle, "");
    StoreClip("y\n", "y");  // no dialog: message 1
    EXPECT_EQ(Messages(), (std::vector<int>{6, 1}));
    // Closing with nothing attached succeeds and does nothing to the files compared at the end.
    EXPECT_TRUE(cmds->CloseFiles());
    other.Close();

    // Only the index held elsewhere: the same.
    RawFile otherIndex(Path("n.NDX").c_str());
    EXPECT_EQ(cmds->AttachDataFile(Path("n").c_str()), StoreCommands::AttachResult::kInUse);
    EXPECT_EQ(Messages(), (std::vector<int>{6}));
    otherIndex.Close();
    EXPECT_EQ(ReadFileBytes(Path("n.CDF")), before);
    EXPECT_EQ(ReadFileBytes(Path("n.NDX")), indexBefore);
}

TEST_F(StoreCommandsTest, AfterClosingTheFilesTheCommandsSayNoFileIsOpen) {
    // The window stays when the session's end ran its close path and then
    // did not end: an item typed then must not vanish into a closed file.
    Attach("n");
    StoreClip("kept\n", "kept");
    ASSERT_TRUE(cmds->CloseFiles());
    const std::string data = ReadFileBytes(Path("n.CDF"));
    const auto runs = dialogs.Runs().size();
    clipboard.PutOutsideText("lost?\n");
    cmds->StoreClipboard();
    cmds->EnterText();
    cmds->ReadItem();
    EXPECT_EQ(Messages(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(dialogs.Runs().size(), runs);
    EXPECT_EQ(ReadFileBytes(Path("n.CDF")), data);
    EXPECT_EQ(cmds->DataPath, Path("n.CDF"));  // still the last file for the settings
    // A second close finds nothing left to save and still reports success, so the close path may
    // run twice.
    EXPECT_TRUE(cmds->CloseFiles());
}

// An index that already matches the data file is not written again, neither by attaching nor by
// reading an item and closing. Rewriting it would change its time and make backup or sync tools
// copy it for nothing.
TEST_F(StoreCommandsTest, AttachingUnchangedLeavesTheIndexFileUntouched) {
    Attach("n");
    StoreClip("x\n", "x");
    Reopen();
    const auto stamp = std::filesystem::last_write_time(Path("n.NDX"));
    const std::string bytes = ReadFileBytes(Path("n.NDX"));
    Attach("n");
    ReadBack("x");
    Reopen();
    EXPECT_EQ(std::filesystem::last_write_time(Path("n.NDX")), stamp);
    EXPECT_EQ(ReadFileBytes(Path("n.NDX")), bytes);
}

TEST_F(StoreCommandsTest, OpenDataFileSavesTheIndexOfTheFileItLeaves) {
    Attach("a");
    StoreClip("in a\n", nullptr);
    fileOpen.QueueAnswer(Path("b.CDF"));
    cmds->OpenDataFile();
    EXPECT_EQ(fileOpen.Specs().back(), Path("*.CDF"));
    // The index of "a" was empty on disk while the vault was open, so any size above 0 shows that
    // it was saved when "b" was opened.
    EXPECT_GT(std::filesystem::file_size(Path("a.NDX")), 0u);
    EXPECT_EQ(cmds->Index.Count(), 0);
    EXPECT_STREQ(cmds->FileTitle, "b");
}

TEST_F(StoreCommandsTest, ASavedIndexKeepsItsModeAndItsLink) {
    namespace fs = std::filesystem;
    using fs::perms;
    // A vault kept private: a new index takes the data file's mode.
    WriteFileBytes(Path("p.CDF"), "");
    fs::permissions(Path("p.CDF"), perms::owner_read | perms::owner_write);
    Attach("p");
    StoreClip("secret\n", "secret");
    // The index file gets its content on closing, so its mode is checked after this and not
    // straight after the store.
    Reopen();
    EXPECT_EQ(fs::status(Path("p.NDX")).permissions(), perms::owner_read | perms::owner_write);

    // An index the user made private stays private after a store.
    Attach("n");
    StoreClip("one\n", "one");
    Reopen();
    fs::permissions(Path("n.NDX"), perms::owner_read | perms::owner_write);
    Attach("n");
    StoreClip("two\n", "two");
    Reopen();
    EXPECT_EQ(fs::status(Path("n.NDX")).permissions(), perms::owner_read | perms::owner_write);

    // An index that is a link stays a link, and its target gets the new index.
    fs::create_directory(Path("elsewhere"));
    // Moves the saved index away and puts a link in its place, as a user would who keeps the
    // indexes in another folder.
    fs::rename(Path("n.NDX"), Path("elsewhere/n.NDX"));
    fs::create_symlink(Path("elsewhere/n.NDX"), Path("n.NDX"));
    Attach("n");
    StoreClip("three\n", "three");
    Reopen();
    EXPECT_TRUE(fs::is_symlink(Path("n.NDX")));
    EXPECT_EQ(fs::status(Path("elsewhere/n.NDX")).permissions(),
              perms::owner_read | perms::owner_write);
    EXPECT_NE(ReadFileBytes(Path("elsewhere/n.NDX")).find("three"), std::string::npos);
    // No temporary file may remain beside the target or beside the link once the save is done.
    EXPECT_FALSE(fs::exists(Path("elsewhere/n.NDX.new")));
    EXPECT_FALSE(fs::exists(Path("n.NDX.new")));
    Attach("n");
    EXPECT_EQ(cmds->Index.Count(), 3);
    // The index reached through the link matches the data file, so attaching finds nothing to
    // repair or report.
    EXPECT_FALSE(cmds->LastReport().Any());
}

// A reader may look at a vault while the window has it locked. It must see items the saved index
// does not hold yet, and must not get in the way of the window's next store.
TEST_F(StoreCommandsTest, ReadingOnlyTakesNoLockAndWritesNothing) {
    Attach("n");
    StoreClip("indexed\n", "indexed");
    Reopen();
    Attach("n");
    StoreClip("not yet indexed\n", "not yet indexed");  // the window keeps it open

    StoreCommands reader(clipboard, dialogs, fileOpen, help, queue, clock);
    ASSERT_EQ(reader.AttachDataFile(Path("n").c_str(), StoreCommands::Caption::kCallerSets,
                                    StoreCommands::AttachMode::kReadOnly),
              StoreCommands::AttachResult::kAttached);
    // The index file lists one item, because the window has not closed since the second store. The
    // reader finds the other in the data file and adds it to its own index in memory.
    EXPECT_EQ(reader.Index.Count(), 2);
    EXPECT_EQ(reader.ReadIndexed("not yet indexed"), StoreCommands::ReadResult::kRead);
    const std::string index = ReadFileBytes(Path("n.NDX"));
    EXPECT_TRUE(reader.CloseFiles());
    // Closing a reader must not save its fuller index, since the file belongs to the window that
    // holds the lock.
    EXPECT_EQ(ReadFileBytes(Path("n.NDX")), index);
    // The window went on storing all the while.
    StoreClip("after\n", "after");
    EXPECT_TRUE(Messages().empty());

    // Nothing is made for a vault that is not there.
    EXPECT_EQ(reader.AttachDataFile(Path("none").c_str(), StoreCommands::Caption::kCallerSets,
                                    StoreCommands::AttachMode::kReadOnly),
              StoreCommands::AttachResult::kNoSuchFile);
    EXPECT_FALSE(std::filesystem::exists(Path("none.CDF")));
    EXPECT_FALSE(std::filesystem::exists(Path("none.NDX")));
}

}  // namespace

// A sync tool or a restore puts another file at the attached path: a store
// writes nothing into the old file, attaches what the path names now and
// says so; the index of the file now there is never overwritten.
TEST_F(StoreCommandsTest, AStoreIntoAFileNoLongerAtItsPathWritesNothingAndAttachesWhatIsThere) {
    namespace fs = std::filesystem;
    // Another vault with the one item "theirs", made beside and renamed over.
    auto replaceWithOtherVault = [this] {
        {
            // The inner block closes this file before the rename, so nothing in the test still
            // holds it when it takes the place of n.CDF.
            RawFile other(Path("other.CDF").c_str());
            ItemFields fields = {};
            strcpy(fields.Subject, "theirs");
            TextItem item;
            item.SetFields(fields);
            ASSERT_EQ(item.Write(other), 0);
            ASSERT_TRUE(other.Flush());
        }
        // After the rename the window still has the old file open, while the path names the new
        // one. A write through the old handle would go into a file nobody can reach by name.
        fs::rename(Path("other.CDF"), Path("n.CDF"));
    };
    struct Case {
        const char* What;
        std::function<void()> Change;
        // The messages expected from the one store after the change, in the order posted.
        std::vector<int> Says;
        std::vector<std::string> SubjectsAfter;  // empty with Attached false
        bool Attached;
    };
    // A removed data file is made anew and empty, so no Subject is left. With just the index
    // removed the data file still has its record, and the index is rebuilt from it with "first". A
    // directory at the path cannot be attached, so the window ends up with no vault.
    const Case cases[] = {
        {"replaced", replaceWithOtherVault, {16}, {"theirs"}, true},
        {"removed", [&] { fs::remove(Path("n.CDF")); }, {16}, {}, true},
        {"made a directory",
         [&] {
             fs::remove(Path("n.CDF"));
             fs::create_directory(Path("n.CDF"));
         },
         {13, 19},
         {},
         false},
        {"index removed", [&] { fs::remove(Path("n.NDX")); }, {16}, {"first"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Clears what the previous case left, and remove_all is used because that may be a
        // directory. It comes before Reopen, so the old window closes with its files already gone.
        fs::remove_all(Path("n.CDF"));
        fs::remove(Path("n.NDX"));
        Reopen();
        Attach("n");
        StoreClip("first\nbody", nullptr);
        ASSERT_TRUE(Messages().empty());
        c.Change();
        // The item is not stored this time, even where a vault is attached again; the user is told
        // and has to repeat the command.
        StoreClip("lost?\nbody", nullptr);
        EXPECT_EQ(Messages(), c.Says);
        ASSERT_EQ(cmds->IsAttached(), c.Attached);
        if (!c.Attached) {
            continue;
        }
        std::vector<std::string> subjects;
        cmds->Index.FillList(&subjects);
        EXPECT_EQ(subjects, c.SubjectsAfter);
        // Stored again, the item goes into the file the path names.
        StoreClip("lost?\nbody", nullptr);
        EXPECT_TRUE(Messages().empty());
        // Closing and attaching again shows that the item reached the files on disk and not just
        // the index in memory.
        Reopen();
        Attach("n");
        EXPECT_NE(cmds->Index.Find("lost?"), -1);
        EXPECT_TRUE(Messages().empty());
    }

    // Closing after the index was replaced leaves the new index as it is.
    Reopen();
    Attach("n");
    // Leaves the index changed in memory, so that closing has a reason to save it.
    StoreClip("mine\nbody", nullptr);
    WriteFileBytes(Path("other.NDX"), "foreign index");
    // Another file now stands at the index path, and saving over it would destroy an index that
    // belongs to something else.
    fs::rename(Path("other.NDX"), Path("n.NDX"));
    Reopen();
    EXPECT_EQ(ReadFileBytes(Path("n.NDX")), "foreign index");
}

TEST_F(StoreCommandsTest, PathsAreMadeAbsoluteAndDosPathsGoThroughTheDriveMap) {
    namespace fs = std::filesystem;
    fs::create_directories(Path("drive_c/VAULTS"));
    // An empty result means that the path has no place on this machine. The map answers for one
    // exact path, so any other DOS path is refused.
    cmds->SetDosPathMapper([this](std::string_view dos) {
        return dos == "C:\\VAULTS\\NOTES" ? Path("drive_c/VAULTS/NOTES") : std::string();
    });
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    EXPECT_EQ(cmds->AttachDataFile("rel"), StoreCommands::AttachResult::kAttached);
    // The path is stored in full, so a later change of the working directory cannot make it point
    // to another file.
    EXPECT_EQ(std::string(cmds->DataPath), Path("rel.CDF"));
    EXPECT_EQ(cmds->AttachDataFile("C:\\VAULTS\\NOTES"), StoreCommands::AttachResult::kAttached);
    EXPECT_EQ(std::string(cmds->DataPath), Path("drive_c/VAULTS/NOTES.CDF"));
    // The second path is on a drive that has a mapped folder, but the map returns nothing for it,
    // and it is refused in the same way.
    for (const char* unmapped : {"Q:\\NONE.CDF", "c:\\elsewhere\\x"}) {
        EXPECT_EQ(cmds->AttachDataFile(unmapped), StoreCommands::AttachResult::kNoDrive);
        // The vault attached before is let go even though the new one could not be opened, so a
        // store now gives a message and does not go into the old file.
        EXPECT_FALSE(cmds->IsAttached());
    }
    fs::current_path(before);
    EXPECT_EQ(Messages(), (std::vector<int>{15, 15}));
    // A backslash and a colon are ordinary characters in a POSIX file name, so a path not
    // recognised as DOS would make a file with exactly this name in the working directory.
    EXPECT_FALSE(fs::exists(Path("Q:\\NONE.CDF")));
    EXPECT_FALSE(fs::exists(Path("c:\\elsewhere\\x.CDF")));
}

TEST_F(StoreCommandsTest, AnIndexThatCannotBeOpenedGivesMessage17AndLeavesNoDataFile) {
    std::filesystem::create_directory(Path("m.NDX"));
    EXPECT_EQ(cmds->AttachDataFile(Path("m").c_str()), StoreCommands::AttachResult::kIsDirectory);
    // The failed path is that of the index, though the caller named only the vault, so a message
    // can point to the right file.
    EXPECT_EQ(cmds->FailedPath(), Path("m.NDX"));
    EXPECT_EQ(Messages(), (std::vector<int>{17}));
    EXPECT_FALSE(std::filesystem::exists(Path("m.CDF")));
}

TEST_F(StoreCommandsTest, SingleLineFieldsWithControlCharactersAreRefused) {
    Attach("n");
    // The three stand for a line break, a tab and the DEL character, which lies above the
    // printable ASCII range and needs a check of its own.
    for (const char* subject : {"two\r\nlines", "tab\there", "del\x7f"}) {
        AnswerEnter(subject, "text");
        cmds->EnterText();
    }
    EXPECT_EQ(Messages(), (std::vector<int>{18, 18, 18}));
    EXPECT_EQ(std::filesystem::file_size(Path("n.CDF")), 0u);
    // The Subject suggested from a clipboard text is one line already.
    StoreClip("  tab\tinside\r\nsecond line", nullptr);
    EXPECT_TRUE(Messages().empty());
    // The suggested Subject drops the leading blanks, turns the tab into a space and ends at the
    // first line break, so it passes the check that refuses the typed ones above.
    EXPECT_NE(cmds->Index.Find("tab inside"), -1);
}
