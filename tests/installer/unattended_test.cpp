/*
 * Checks how the command line becomes InstallOptions, and how those options then answer the
 * installer's dialogs with no person present. The parser and its option table are tested on their
 * own, as is the message box that writes to a stream. For the dialogs, Play hands the options to
 * an UnattendedUser and makes it the fallback answer of the headless dialog host, so the ordinary
 * dialogs run and close by themselves. The result is then read from the dialog's return value and
 * from the script.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "apps/install/unattended/unattended_user.h"
#include "installer/group_dialog.h"
#include "installer/options_dialog.h"
#include "installer/target_dialog.h"
#include "installer/unattended_options.h"
#include "installer_fixture.h"
#include "platform/headless/dialogs/stream_message_box.h"

namespace {

// One InstallOptions serves all the calls, so this also checks that each parse starts from the
// defaults: the --finish=yes of the first call must be gone after the second.
TEST(InstallOptionsTest, ParsesTheUnattendedOptionsAndRefusesMisuse) {
    InstallOptions o;
    const Status parsed =
        ParseInstallOptions({"--unattended", "--target=D:\\APP", "--optional=1,3", "--group=Tools",
                             "--finish=yes", "--log=out.txt", "X.INF"},
                            &o);
    ASSERT_TRUE(parsed) << parsed.Message();
    EXPECT_TRUE(o.Unattended);
    EXPECT_EQ(*o.Target, "D:\\APP");
    // The numbers count from one, so 1,3 sets the first and third places.
    EXPECT_EQ(o.Optional, (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(*o.Group, "Tools");
    EXPECT_TRUE(o.Finish);
    EXPECT_EQ(o.Log, "out.txt");
    EXPECT_EQ(o.Script, "X.INF");

    ASSERT_TRUE(ParseInstallOptions({"--unattended", "--optional=none", "--no-group"}, &o));
    EXPECT_EQ(o.Optional, (std::array<bool, 3>{false, false, false}));
    EXPECT_TRUE(o.NoGroup);
    EXPECT_FALSE(o.Finish);

    ASSERT_TRUE(ParseInstallOptions({"--unattended", "--disk=/m/b", "--disk=c"}, &o));
    EXPECT_EQ(o.Disks, (std::vector<std::string>{"/m/b", "c"}));

    ASSERT_TRUE(ParseInstallOptions({}, &o));
    EXPECT_FALSE(o.Unattended);
    // Without --optional all three groups are on.
    EXPECT_EQ(o.Optional, (std::array<bool, 3>{true, true, true}));

    // Each list breaks one rule: a group beyond three, an empty number after a comma, an empty or
    // blank value, two options that exclude each other, an unknown option or a second script.
    const std::vector<std::vector<std::string>> refused = {
        {"--target=C:\\APP"},  // needs --unattended
        {"--unattended", "--optional=4"},
        {"--unattended", "--optional=1,"},
        {"--unattended", "--optional="},
        {"--unattended", "--finish=maybe"},
        {"--unattended", "--group=A", "--no-group"},
        {"--unattended", "--bogus"},
        {"--unattended", "--disk="},
        {"--disk=/m/b"},  // needs --unattended
        {"--unattended", "--group="},
        {"--unattended", "--group=  "},
        {"A.INF", "B.INF"},
        {"-x"},
    };
    for (const auto& args : refused) {
        const Status refusal = ParseInstallOptions(args, &o);
        EXPECT_FALSE(refusal) << args.back();
        EXPECT_EQ(refusal.GetKind(), Status::Kind::kInvalid);
        EXPECT_FALSE(refusal.Message().empty());
    }

    // --optional may name only the groups the script has.
    ASSERT_TRUE(ParseInstallOptions({"--unattended", "--optional=2"}, &o));
    // The parser accepts group 2 by itself; only this check compares it with the number of groups
    // in the script.
    EXPECT_EQ(CheckOptionalGroups(o, 1).Message(),
              "--optional names group 2, but the script has 1 optional group");
    EXPECT_TRUE(CheckOptionalGroups(o, 2));
    ASSERT_TRUE(ParseInstallOptions({"--unattended", "--optional=none"}, &o));
    EXPECT_TRUE(CheckOptionalGroups(o, 0));
    ASSERT_TRUE(ParseInstallOptions({"--unattended"}, &o));
    EXPECT_TRUE(CheckOptionalGroups(o, 0));  // the default names none
}

// The one table serves the parser, --help and the program's early look for
// options that need --unattended: each names every option the same way.
TEST(InstallOptionsTest, EveryOptionOfTheTableIsParsedAndShown) {
    for (const InstallOption& option : InstallOptionTable()) {
        SCOPED_TRACE(std::string(option.Name));
        std::string arg(option.Name);
        std::vector<std::string> args;
        // The table's Value tells how an option takes its argument: empty for none, a leading '='
        // for one joined to the name, anything else for one that follows separately.
        if (option.Value.empty()) {
            args = {arg};
        } else if (option.Value[0] == '=') {
            // X is no valid value for --optional or --finish, so these two get one that parses.
            arg += option.Name == "--optional" ? "=1" : option.Name == "--finish" ? "=yes" : "=X";
            args = {arg};
        } else {
            args = {arg, "X"};
        }
        InstallOptions o;
        EXPECT_EQ(IsUnattendedOnlyOption(arg), option.UnattendedOnly);
        // Tried first without --unattended, an option must be refused exactly when the table
        // restricts it; with --unattended added it must parse.
        EXPECT_EQ(static_cast<bool>(ParseInstallOptions(args, &o)), !option.UnattendedOnly);
        args.insert(args.begin(), "--unattended");
        const Status parsed = ParseInstallOptions(args, &o);
        EXPECT_TRUE(parsed) << parsed.Message();
        if (!option.Help.empty()) {
            // The spaces at both ends keep a name from matching inside a longer one.
            EXPECT_NE(InstallHelp().find(" " + std::string(option.Name) +
                                         std::string(option.Value) + " "),
                      std::string::npos);
        }
    }
    EXPECT_FALSE(IsUnattendedOnlyOption("--target"));  // the value must be joined
    EXPECT_FALSE(IsUnattendedOnlyOption("--unattended"));
}

TEST(StreamMessageBoxTest, CaptionTextAndTheDefaultButton) {
    std::ostringstream out;
    StreamMessageBox boxes(out);
    // A lone carriage return becomes a line feed, and the pair in the next call becomes one line
    // feed, not two. The answer is the default button, OK or Yes.
    EXPECT_EQ(boxes.Show("\rInstallation NOT Completed", "Setup", MB_ICONEXCLAMATION), IDOK);
    EXPECT_EQ(boxes.Show("a\r\nb", "Q", MB_YESNO), IDYES);
    EXPECT_EQ(out.str(), "Setup: \nInstallation NOT Completed\nQ: a\nb\n");
}

class UnattendedUserTest : public testing::Test, public InstallerFixture {
  protected:
    // The lambda looks up user_ when a dialog asks, so a second Play replaces who answers.
    void Play(const InstallOptions& o) {
        user_ = std::make_unique<UnattendedUser>(o);
        dialogs.SetFallbackAnswer([this](HeadlessDialog& d) { user_->Answer(d); });
    }
    std::unique_ptr<UnattendedUser> user_;
};

TEST_F(UnattendedUserTest, AnswersOptionsForTheRowsThatShow) {
    SetOptionalGroups(2);
    InstallOptions o;
    o.Optional = {false, true, false};
    Play(o);
    // Execute gives 1 for a dialog that was accepted and 2 for one given up.
    EXPECT_EQ(OptionsDialog(services, &main).Execute(), 1);
    // Group 3's row is cut off: its "Yes" stays, as the dialog has it.
    EXPECT_EQ(Script().OptionalChosen, (std::array<uint8_t, 3>{0, 1, 1}));
    // The streamed text is only evaluated when the check fails, so the index never reaches into an
    // empty list.
    EXPECT_TRUE(dialogs.Failures().empty()) << dialogs.Failures()[0];
}

TEST_F(UnattendedUserTest, TypesTheTargetAndAbandonsWhenItIsRefused) {
    InstallOptions o;
    o.Target = "c:\\tools";
    Play(o);
    EXPECT_EQ(TargetDialog(services, &main).Execute(), 1);
    EXPECT_EQ(Script().TargetDir.View(), "C:\\TOOLS\\");

    o.Target = "C:\\APPLICATIONS";
    Play(o);
    // A refused target shows one box and then ends the dialog, where typing the same answer again
    // would go round for ever.
    EXPECT_EQ(TargetDialog(services, &main).Execute(), 2);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Text, kInvalidTarget);
    EXPECT_TRUE(dialogs.Failures().empty()) << dialogs.Failures()[0];
}

TEST_F(UnattendedUserTest, RenamesOrDeclinesTheGroup) {
    auto group = std::make_unique<ScriptGroup>();
    group->Name = "Snipvault";
    Script().Groups.Insert(std::move(group));
    InstallOptions o;
    o.Group = "My Tools";
    Play(o);
    EXPECT_EQ(GroupDialog(services, &main).Execute(), 1);
    EXPECT_EQ(Script().Groups.At(0).Name.View(), "My Tools");
    // The name is cleared first because the two options exclude each other on the command line.
    o.Group.reset();
    o.NoGroup = true;
    Play(o);
    EXPECT_EQ(GroupDialog(services, &main).Execute(), 2);
}

}  // namespace
