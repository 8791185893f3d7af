/*
 * Drives the toolbar window from start to close over headless platform services and checks what it
 * posts, draws, shows and saves. Start builds the application on the fixture's window host, queue,
 * dialogs and settings file, so whatever a test wants in place at start, such as INI text or a
 * bitmap size, must be set before that call. Clicks and commands put messages on the queue, which
 * a test either takes off to inspect or drains back into the application. CanClose saves the
 * settings and releases the library, so checks on the INI file come after it.
 */
#include "shell/toolbar_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/headless/desktop/headless_clipboard.h"
#include "platform/headless/desktop/headless_help_engine.h"
#include "platform/headless/dialogs/headless_dialog_host.h"
#include "platform/headless/dialogs/headless_file_open_dialog.h"
#include "platform/headless/dialogs/headless_message_box.h"
#include "platform/headless/window/headless_message_queue.h"
#include "platform/headless/window/headless_window_host.h"
#include "platform/text.h"
#include "resources/utility_dialogs.h"
#include "shell/about_dialog.h"
#include "shell/utility_app.h"
#include "store/raw_file.h"
#include "store/store_messages.h"
#include "temp_dir.h"

namespace {

// A help engine that lets the test look at the files when help is closed.
class WatchedHelp : public HeadlessHelpEngine {
  public:
    std::function<void()> OnQuit;
    void Help(std::string_view file, HelpCommand command, int context) override {
        // An empty std::function throws when called, so tests that set no callback must skip it.
        // The callback runs before the call is recorded.
        if (command == HELP_QUIT && OnQuit)
            OnQuit();
        HeadlessHelpEngine::Help(file, command, context);
    }
};

class ToolbarWindowTest : public testing::Test {
  protected:
    // Declaration order matters here: ini_ is made from dir_, and services_ from the members above
    // it. app_ comes last, so it is destroyed first, while the services, the library and the
    // directory still exist.
    TempDir dir_;
    std::string ini_ = dir_.File("SNIPVAUL.INI");
    HeadlessWindowHost host_;
    HeadlessMessageQueue queue_;
    HeadlessMessageBox boxes_;
    WatchedHelp help_;
    HeadlessDialogHost dialogs_{UtilityDialogs()};
    HeadlessClipboard board_;
    HeadlessFileOpenDialog fileOpen_;
    FixedClock clock_{LocalTime{1995, 7, 3}};
    CustomControlLibrary library_;
    ToolbarServices services_{host_, queue_, boxes_, help_, dialogs_, board_, fileOpen_, clock_};
    std::unique_ptr<UtilityApp> app_;

    void WriteIni(const std::string& text) { WriteFileBytes(ini_, text); }

    // Builds the application and its window, as the entry point does, and
    // paints once as showing the window does.
    ToolbarWindow& Start(const std::string& commandLine = "") {
        // A second Start in one test builds the new application before the old one is destroyed,
        // because the right side of the assignment is evaluated first. The host, queue and INI
        // file carry over from the earlier start, including messages nobody took.
        app_ = std::make_unique<UtilityApp>("Snipvault", services_, ini_, commandLine, library_);
        app_->InitMainWindow();
        app_->Paint();
        return *app_->MainWindow();
    }
    ToolbarWindow& W() { return *app_->MainWindow(); }

    // Press at `down`, release at `up` (nullopt: outside the window); the
    // messages posted, taken off the queue.
    std::vector<unsigned> Click(int down, std::optional<int> up) {
        app_->LButtonDown(static_cast<int16_t>(down));
        // A release outside the window is modelled by sending no release at all, which leaves the
        // button pressed.
        if (up)
            app_->LButtonUp(static_cast<int16_t>(*up));
        std::vector<unsigned> posted;
        while (auto m = queue_.Take())
            posted.push_back(m->Message);
        return posted;
    }
    std::string LastDrawn() {
        // Painting first makes the last entry reflect the present pressed state and not an earlier
        // paint.
        app_->Paint();
        return host_.drawn().back();
    }
};

// At scale 1 the cases put the edges between buttons at 25/26, 47/48, 69/70 and 95/96. x = 1 lies
// left of the first button, so it draws the unpressed bitmap and posts nothing.
TEST_F(ToolbarWindowTest, HitRangesMapXToButtonsTheLaterOneWinning) {
    Start();
    ASSERT_EQ(W().HitScale, 1.0);
    struct Case {
        int X;
        int Button;
        std::vector<unsigned> Posted;
    };
    const Case cases[] = {
        {1, 0, {}},
        {3, 1, {UM_OPENDATAFILE}},
        {25, 1, {UM_OPENDATAFILE}},
        {26, 2, {UM_READITEM}},
        {47, 2, {UM_READITEM}},
        {48, 3, {UM_STORECLIPBOARD}},
        {69, 3, {UM_STORECLIPBOARD}},
        {70, 4, {UM_ENTERTEXT}},
        {90, 4, {UM_ENTERTEXT}},
        {95, 4, {UM_ENTERTEXT}},
        {96, 5, {UM_SHOWHELP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("x = " + std::to_string(c.X));
        app_->LButtonDown(static_cast<int16_t>(c.X));
        // The press alone must change the picture; the message is posted only by the release that
        // follows.
        EXPECT_EQ(LastDrawn(), "BUTTON_" + std::to_string(c.Button));
        app_->LButtonUp(static_cast<int16_t>(c.X));
        std::vector<unsigned> posted;
        while (auto m = queue_.Take()) {
            EXPECT_EQ(m->WordParam, 0);
            EXPECT_EQ(m->LongParam, 0);
            posted.push_back(m->Message);
        }
        EXPECT_EQ(posted, c.Posted);
        EXPECT_EQ(LastDrawn(), "BUTTON_0");
    }
    // Each button's tip names its command.
    const std::vector<std::string> tips = {app_->ToolTip(1),  app_->ToolTip(12),
                                           app_->ToolTip(36), app_->ToolTip(58),
                                           app_->ToolTip(80), app_->ToolTip(100)};
    EXPECT_EQ(tips, (std::vector<std::string>{
                        "", "Open a data file", "Read an item onto the clipboard",
                        "Store the clipboard's text as an item", "Enter an item by hand", "Help"}));
}

TEST_F(ToolbarWindowTest, PressAndReleaseInDifferentButtonsPostNothing) {
    Start();
    // 30 lies in button 2 and 50 in button 3, so the release matches no press. It still clears the
    // pressed state, unlike a release outside the window.
    EXPECT_TRUE(Click(30, 50).empty());
    EXPECT_EQ(W().PressedButton, 0);
    EXPECT_EQ(LastDrawn(), "BUTTON_0");
}

TEST_F(ToolbarWindowTest, ReleaseOutsideKeepsTheButtonPressedUntilTheNextRelease) {
    Start();
    EXPECT_TRUE(Click(30, std::nullopt).empty());
    EXPECT_EQ(LastDrawn(), "BUTTON_2");
    // A later release in the same button, with no new press, still counts.
    app_->LButtonUp(40);
    ASSERT_EQ(queue_.Size(), 1u);
    EXPECT_EQ(queue_.Take()->Message, UM_READITEM);
    EXPECT_EQ(LastDrawn(), "BUTTON_0");
}

TEST_F(ToolbarWindowTest, HitScaleComesFromTheFirstPaintOnly) {
    // The bitmap must be set before Start, since Start does the first paint. The full width is
    // 118, and 118 / 59 gives the scale of 2.
    host_.SetBitmap("BUTTON_0", {59, 25});  // half width: the scale is 2
    Start();
    EXPECT_EQ(W().HitScale, 2.0);
    // At scale 1, x = 60 would be button 3; with the ranges doubled it falls in button 2, where 50
    // < 60 < 96.
    EXPECT_EQ(Click(60, 60), std::vector<unsigned>{UM_READITEM});
    // At 51 the ranges of buttons 1 (4 < x < 52) and 2 (50 < x < 96) meet: a
    // press there is button 2, and a release there ends a press of either.
    app_->LButtonDown(51);
    EXPECT_EQ(LastDrawn(), "BUTTON_2");
    app_->LButtonUp(51);
    EXPECT_EQ(queue_.Take()->Message, UM_READITEM);
    // 40 is only in button 1's range, and 51 is still below its end at 52. The release is tested
    // against the pressed button's own range, so button 2 does not take it over.
    EXPECT_EQ(Click(40, 51), std::vector<unsigned>{UM_OPENDATAFILE});
    // Back at full width the scale would come out as 1 if a later paint worked it out again.
    host_.SetBitmap("BUTTON_0", {118, 25});
    app_->Paint();
    EXPECT_EQ(W().HitScale, 2.0);
}

TEST_F(ToolbarWindowTest, FirstStartUsesTheDefaultsAndCloseWritesThem) {
    Start();
    EXPECT_TRUE(host_.created());
    EXPECT_TRUE(host_.topmost());
    WindowRect r = host_.GetWindowRect();
    EXPECT_EQ(r.Left, 10);
    EXPECT_EQ(r.Top, 10);
    EXPECT_EQ(r.Width(), 119);
    // The 20 of the caption leaves 25 for the button bitmap's height.
    EXPECT_EQ(r.Height(), 45);  // caption height 20
    EXPECT_EQ(host_.GetCaption(), "Snipvault");
    EXPECT_FALSE(W().Commands.IsAttached());
    // The window is created topmost already, so no restacking call is needed.
    EXPECT_TRUE(host_.zOrders().empty());

    std::vector<std::string> items;
    for (const MenuItem& item : host_.menu())
        items.push_back(item.Separator ? "-" : item.Text);
    EXPECT_EQ(items, (std::vector<std::string>{"&Move", "-", "&Close", "-", "Always on top", "-",
                                               "About Snipvault"}));
    // Positions count from 0 and separators take one each: Move 0, separator 1, Close 2, separator
    // 3, Always on top 4.
    EXPECT_EQ(W().OnTopItemPos, 4);
    EXPECT_TRUE(host_.GetMenuItem(4).Checked);

    // A position left of the screen is saved with its sign, not clamped.
    host_.MoveTo(-3, 700);
    EXPECT_TRUE(app_->CanClose());
    EXPECT_EQ(ReadFileBytes(ini_),
              "[LastFile]\r\nLastFile=\r\n\r\n[LastPosition]\r\nLastX=-3\r\nLastY=700\r\n\r\n"
              "[OnTop]\r\nOnTopStatus=TRUE\r\n");
}

TEST_F(ToolbarWindowTest, ALastFileGivenAsADosPathIsTheFileOfTheDriveMap) {
    const std::string linux = dir_.File("NOTES.CDF");
    // The mapping must be in place before Start, because the last file is attached during start.
    // It gives an empty string for a path that maps to nothing.
    services_.MapDosPath = [&](std::string_view path) {
        return path == "C:\\VAULT\\NOTES.CDF" ? linux : std::string();
    };
    WriteIni("[LastFile]\r\nLastFile=C:\\VAULT\\NOTES.CDF\r\n");
    Start();
    EXPECT_TRUE(W().Commands.IsAttached());
    EXPECT_TRUE(std::filesystem::exists(linux));
    EXPECT_EQ(std::string(W().Commands.DataPath()), linux);
}

TEST_F(ToolbarWindowTest, LastFileNamesTheSameFileWhereverSnipvaultStarts) {
    namespace fs = std::filesystem;
    fs::create_directories(dir_.File("work"));
    const fs::path before = fs::current_path();
    // A relative path given at start is saved absolute.
    fs::current_path(dir_.File("work"));
    // The name has neither folder nor extension, so it is resolved against the current directory
    // and given .CDF. The current directory belongs to the whole process, hence the change back
    // right after Start.
    Start("myvault");
    fs::current_path(before);
    EXPECT_TRUE(W().Commands.IsAttached());
    // This close writes the INI file that the next check reads.
    app_->CanClose();
    EXPECT_NE(ReadFileBytes(ini_).find("LastFile=" + dir_.File("work/myvault.CDF") + "\r\n"),
              std::string::npos)
        << ReadFileBytes(ini_);

    // A DOS path on a drive that maps nothing is refused, makes nothing, and
    // is remembered as it was.
    WriteIni("[LastFile]\r\nLastFile=Q:\\NONE.CDF\r\n");
    // Started in the work folder on purpose: if the DOS path were taken for a relative Linux name,
    // a stray file would appear here and the listing below would show it.
    fs::current_path(dir_.File("work"));
    Start();
    fs::current_path(before);
    EXPECT_FALSE(W().Commands.IsAttached());
    std::vector<int> shown;
    // The queue may also hold other messages, some from the first start, so only the numbers of
    // the messages to be shown are kept.
    while (auto m = queue_.Take())
        if (m->Message == UM_SHOWMESSAGE)
            shown.push_back(m->WordParam);
    EXPECT_EQ(shown, std::vector<int>{IDS_NODRIVE});
    EXPECT_EQ(std::vector<std::string>({"myvault.CDF", "myvault.NDX"}), [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_.File("work")))
            names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }());
    app_->CanClose();
    EXPECT_NE(ReadFileBytes(ini_).find("LastFile=Q:\\NONE.CDF\r\n"), std::string::npos);
}

TEST_F(ToolbarWindowTest, SettingsAreReadAsStoredAndOnlyTRUEIsTrue) {
    // Three odd values at once: a number of five digits, one that is no number, and a lower-case
    // "true", which counts as false.
    WriteIni("[LastPosition]\r\nLastX=12345\r\nLastY=abc\r\n[OnTop]\r\nOnTopStatus=true\r\n");
    Start();
    WindowRect r = host_.GetWindowRect();
    EXPECT_EQ(r.Left, 1234);  // at most 4 characters are read
    EXPECT_EQ(r.Top, 0);      // not a number
    EXPECT_EQ(W().AlwaysOnTop, 0);
    EXPECT_FALSE(host_.GetMenuItem(W().OnTopItemPos).Checked);
    // Created topmost, then sent to the bottom and brought back to the top.
    EXPECT_EQ(host_.zOrders(), (std::vector<ZOrder>{ZOrder::Bottom, ZOrder::Top}));
    EXPECT_FALSE(host_.topmost());
    app_->CanClose();
    // The value is saved in its normal form, so the "true" that was read as false comes back as
    // FALSE.
    EXPECT_NE(ReadFileBytes(ini_).find("OnTopStatus=FALSE"), std::string::npos);
}

TEST_F(ToolbarWindowTest, AlwaysOnTopItemSitsWhereTheReportedVersionPutsIt) {
    struct Case {
        // The low byte is the major version and the high byte the minor one: 0x5F03 is 3 and 95,
        // 0x0A03 is 3 and 10. Below 3.95 the menu has two more items ahead of this one, which
        // moves it from position 4 to 6.
        uint32_t Version;
        int Pos;
        size_t Items;
    };
    // 3.0, 3.10 (read as 3.1) and 3.95.
    for (Case c : {Case{0x0003, 6, 9}, Case{0x0A03, 6, 9}, Case{0x5F03, 4, 7}}) {
        SCOPED_TRACE(c.Version);
        host_.SetVersion(c.Version);
        Start();
        EXPECT_EQ(W().OnTopItemPos, c.Pos);
        // The same host is used for all three starts, so the count also shows that a new window
        // begins with a fresh menu.
        EXPECT_EQ(host_.menu().size(), c.Items);
        EXPECT_EQ(host_.GetMenuItem(c.Pos).Id, IDM_ALWAYSONTOP);
        EXPECT_TRUE(host_.GetMenuItem(c.Pos).Checked);
    }
}

TEST_F(ToolbarWindowTest, AlwaysOnTopTogglesTheStackingAndTheCheck) {
    Start();
    app_->SysCommand(IDM_ALWAYSONTOP);
    EXPECT_EQ(W().AlwaysOnTop, 0);
    EXPECT_FALSE(host_.topmost());
    EXPECT_FALSE(host_.GetMenuItem(4).Checked);
    // Turning the setting off ends with the window at the bottom; a start with the setting off
    // goes on to bring it back to the top.
    EXPECT_EQ(host_.zOrders().back(), ZOrder::Bottom);
    app_->SysCommand(IDM_ALWAYSONTOP);
    EXPECT_EQ(W().AlwaysOnTop, 1);
    EXPECT_TRUE(host_.topmost());
    EXPECT_TRUE(host_.GetMenuItem(4).Checked);
    EXPECT_EQ(host_.zOrders().back(), ZOrder::Topmost);
    // Move and Close are the platform's.
    app_->SysCommand(SC_MOVE);
    app_->SysCommand(SC_CLOSE);
    EXPECT_EQ(host_.defaultCommands(), (std::vector<int>{SC_MOVE, SC_CLOSE}));
}

TEST_F(ToolbarWindowTest, TheCommandLineNamesTheDataFileAndTheCaption) {
    // The saved last file must lose to the command line: other.CDF is neither opened nor created.
    WriteIni("[LastFile]\r\nLastFile=" + dir_.File("other.CDF") + "\r\n");
    // The extension given is replaced: .TXT becomes .CDF for the data and .NDX for the index, and
    // the caption is the bare name.
    Start(dir_.File("WORK.TXT"));
    EXPECT_EQ(host_.GetCaption(), "WORK");
    EXPECT_TRUE(W().Commands.IsAttached());
    EXPECT_TRUE(std::filesystem::exists(dir_.File("WORK.CDF")));
    EXPECT_TRUE(std::filesystem::exists(dir_.File("WORK.NDX")));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("other.CDF")));
    app_->CanClose();
    EXPECT_NE(ReadFileBytes(ini_).find("LastFile=" + dir_.File("WORK.CDF") + "\r\n"),
              std::string::npos);
}

TEST_F(ToolbarWindowTest, TheLastFileSettingIsAttachedWithoutACommandLine) {
    WriteIni("[LastFile]\r\nLastFile=" + dir_.File("notes.CDF") + "\r\n");
    Start();
    EXPECT_EQ(host_.GetCaption(), "notes");
    EXPECT_TRUE(W().Commands.IsAttached());
}

TEST_F(ToolbarWindowTest, CloseReleasesTheLibraryFirstThenSettingsFilesAndHelp) {
    Start(dir_.File("vault"));
    ItemFields fields = {};
    CopyBounded(fields.Subject, sizeof fields.Subject, "First");
    CopyBounded(fields.Text, sizeof fields.Text, "text");
    // The stored item must not reach the index file yet; the callbacks below use that to tell when
    // the files are written.
    ASSERT_EQ(W().Commands.StoreItem(fields), StoreCommands::StoreResult::kStored);
    std::string index = dir_.File("vault.NDX");

    std::vector<std::string> order;
    // Runs when the library is released. No INI file was written before Start, so its absence here
    // means the settings are not saved yet, and the empty index means the files are not closed
    // yet.
    library_.SetOnFree([&] {
        order.push_back("library");
        EXPECT_FALSE(std::filesystem::exists(ini_));
        EXPECT_EQ(std::filesystem::file_size(index), 0u);
    });
    // By the time help is told to quit, both the settings and the index are on disk.
    help_.OnQuit = [&] {
        order.push_back("help");
        EXPECT_TRUE(std::filesystem::exists(ini_));
        EXPECT_NE(ReadFileBytes(index).find("First"), std::string::npos);
    };
    EXPECT_TRUE(app_->CanClose());
    EXPECT_EQ(order, (std::vector<std::string>{"library", "help"}));
    EXPECT_EQ(library_.References(), 0);
    EXPECT_EQ(help_.Calls().back(), (HelpCall{kHelpFile, HELP_QUIT, 0}));

    // A second close (the session's end asked first) gives back nothing more.
    EXPECT_TRUE(app_->CanClose());
    // The third entry is a second "help". The library's callback cannot have run again, as its
    // check that there is no INI file would now fail.
    EXPECT_EQ(order.size(), 3u);
    EXPECT_EQ(library_.References(), 0);
}

TEST_F(ToolbarWindowTest, AfterTheSessionsSaveTheWindowWorksOnAndALaterCloseSavesAgain) {
    Start(dir_.File("vault"));
    ASSERT_EQ(library_.References(), 1);
    EXPECT_TRUE(app_->CanClose());  // the session's end asks ...
    // Resume takes the library reference again and attaches the file again, undoing what the save
    // before it gave up.
    app_->Resume();                 // ... and then does not end
    EXPECT_EQ(library_.References(), 1);
    EXPECT_TRUE(W().Commands.IsAttached());
    // Handles whatever resuming posted; the caption must still be right and no error box may
    // appear.
    queue_.Drain(*app_);
    EXPECT_EQ(host_.GetCaption(), "vault");
    EXPECT_TRUE(boxes_.Boxes().empty());

    board_.PutOutsideText("session went on\n");
    // The answer is queued before the command because the store dialog runs modally inside
    // HandleMessage. Control 1 is OK.
    dialogs_.QueueAnswer([](HeadlessDialog& d) { d.Click(1); });
    app_->HandleMessage({UM_STORECLIPBOARD, 0, 0});
    // Creating the window again at 200, 150 gives the host a new position, so LastX=200 shows that
    // the second close saves afresh.
    host_.Create(200, 150, ToolbarWindow::kWidth, 45, true);  // moved meanwhile
    EXPECT_TRUE(app_->CanClose());
    EXPECT_EQ(library_.References(), 0);
    EXPECT_NE(ReadFileBytes(dir_.File("vault.NDX")).find("session went on"), std::string::npos);
    EXPECT_NE(ReadFileBytes(ini_).find("LastX=200"), std::string::npos);
}

TEST_F(ToolbarWindowTest, RelayShowsTheTextOfTheLowByteOnly) {
    Start();
    struct Case {
        uint16_t Word;
        const char* Text;
    };
    // Only the low byte picks the text: 261 is 256 + 5, so it shows text 5, and 0x0101 shows text
    // 1. 0x0900 has a low byte of 0, which has no text, yet a box still appears.
    for (Case c : {Case{261, "Snipvault is already started."},
                   Case{0x0101, "You must open a data file first."}, Case{0x0900, ""}}) {
        boxes_.Clear();
        app_->HandleMessage({UM_SHOWMESSAGE, c.Word, 0});
        ASSERT_EQ(boxes_.Boxes().size(), 1u);
        EXPECT_EQ(boxes_.Boxes()[0].Text, c.Text);
        EXPECT_EQ(boxes_.Boxes()[0].Caption, "Snipvault Error");
        EXPECT_EQ(boxes_.Boxes()[0].Style, static_cast<unsigned>(MB_OK));
    }
}

TEST_F(ToolbarWindowTest, HelpCaptionAndAboutMessages) {
    Start();
    app_->HandleMessage({UM_SHOWHELP, 0, 0});
    EXPECT_EQ(help_.Calls().back(), (HelpCall{kHelpFile, HELP_CONTENTS, 0}));

    fileOpen_.QueueAnswer(dir_.File("diary.txt"));
    app_->HandleMessage({UM_OPENDATAFILE, 0, 0});
    // Opening the file only posts the request to refresh the caption, so the old one stands until
    // the queue is drained.
    EXPECT_EQ(host_.GetCaption(), "Snipvault");  // refreshed by the posted message
    queue_.Drain(*app_);
    EXPECT_EQ(host_.GetCaption(), "diary");

    // Run twice to show that the dialog can be opened again after it was closed with OK, then a
    // third time to leave it with Escape, which gives 2 where OK gives 1.
    for (int i = 0; i < 2; ++i) {
        dialogs_.QueueAnswer(AboutDialog::kTemplate, [](HeadlessDialog& d) { d.Click(1); });
        app_->SysCommand(IDM_ABOUT);
    }
    dialogs_.QueueAnswer(AboutDialog::kTemplate, [](HeadlessDialog& d) { d.PressEscape(); });
    app_->SysCommand(IDM_ABOUT);
    ASSERT_EQ(dialogs_.Runs().size(), 3u);
    EXPECT_EQ(dialogs_.Runs()[0].Result, 1);
    EXPECT_EQ(dialogs_.Runs()[2].Result, 2);
    EXPECT_TRUE(dialogs_.Failures().empty());
    EXPECT_EQ(host_.GetCaption(), "diary");
    EXPECT_TRUE(queue_.Empty());
}

TEST_F(ToolbarWindowTest, AFileThatCannotBeOpenedKeepsTheCurrentOneAttachedAndSaysWhy) {
    Start(dir_.File("notes"));
    ASSERT_EQ(host_.GetCaption(), "notes");
    // The lock lasts as long as this object, so it has to stay in scope for the whole loop.
    RawFile other(dir_.File("busy.CDF").c_str());  // held by another program
    ASSERT_TRUE(other.HoldsLock());
    std::filesystem::create_directory(dir_.File("folder"));
    struct Case {
        std::string Chosen;
        const char* Says;
    };
    const Case cases[] = {
        {dir_.File("busy.txt"), "Sorry, that data file is in use by another program."},
        {dir_.File("no/such/folder/x.txt"), "Sorry, the folder for that data file does not exist."},
        {dir_.File("folder"), "Sorry, that is a folder, not a data file."},
        {dir_.File(std::string(300, 'n')), "Sorry, that path is too long."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Chosen.substr(0, 60));
        // Boxes pile up across cases, so they are cleared to let the count of one below belong to
        // this case.
        boxes_.Clear();
        fileOpen_.QueueAnswer(c.Chosen);
        app_->HandleMessage({UM_OPENDATAFILE, 0, 0});
        queue_.Drain(*app_);
        EXPECT_EQ(host_.GetCaption(), "notes");
        ASSERT_EQ(boxes_.Boxes().size(), 1u);
        EXPECT_EQ(boxes_.Boxes()[0].Text, c.Says);
        EXPECT_TRUE(W().Commands.IsAttached());
        EXPECT_EQ(W().Commands.DataPath(), dir_.File("notes.CDF"));
    }
    // A refused file must be left as it was: nothing written to it, no index made beside it, and
    // no folder.CDF made for the folder.
    EXPECT_EQ(ReadFileBytes(dir_.File("busy.CDF")), "");
    EXPECT_FALSE(std::filesystem::exists(dir_.File("busy.NDX")));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("folder.CDF")));
    // The file kept is still the one items go to.
    board_.PutOutsideText("still here\n");
    // Storing from the clipboard opens a dialog, which this queued OK answers.
    dialogs_.QueueAnswer([](HeadlessDialog& d) { d.Click(1); });
    app_->HandleMessage({UM_STORECLIPBOARD, 0, 0});
    EXPECT_TRUE(queue_.Empty());
    // Find gives -1 when no entry matches.
    EXPECT_NE(W().Commands.Index().Find("still here"), -1);
}

TEST_F(ToolbarWindowTest, AStartWithAFileThatCannotBeOpenedShowsTheWindowsOwnCaption) {
    // The folders do not exist, and the last check makes sure that the failed start did not create
    // them.
    Start(dir_.File("no/such/folder/notes"));
    queue_.Drain(*app_);
    EXPECT_EQ(host_.GetCaption(), "Snipvault");
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].Text, "Sorry, the folder for that data file does not exist.");
    EXPECT_FALSE(W().Commands.IsAttached());
    EXPECT_FALSE(std::filesystem::exists(dir_.File("no")));
}

}  // namespace
