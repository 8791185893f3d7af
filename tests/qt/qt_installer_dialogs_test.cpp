// The installer's dialog logic on the Qt backend (offscreen).
#include <gtest/gtest.h>

#include <QRadioButton>

#include "installer/options_dialog.h"
#include "platform/headless/dialogs/headless_message_box.h"
#include "platform/headless/dos/memory_dos_environment.h"
#include "platform/qt/dialogs/qt_dialog.h"
#include "platform/qt/dialogs/qt_dialog_host.h"
#include "platform/qt/window/qt_full_screen_window.h"
#include "platform/qt/window/qt_message_pump.h"
#include "platform/qt/window/qt_screen.h"
#include "resources/install_dialogs.h"

namespace {

struct Black : FullScreenWindowEvents {
    void SetupWindow() override {}
    // The fill is far larger than the window needs, so it covers the client area without asking
    // for its size.
    void Paint(Painter& p) override { p.FillRect({0, 0, 5000, 5000}, kBlackBrush); }
    bool CanClose() override { return true; }
};

TEST(QtInstallerDialogsTest, OptionsWithOneGroupAreCutAtTheSecondGroupWithEveryYesChecked) {
    ScriptContext context;
    context.Script = std::make_unique<ScriptRoot>();
    context.Script->ProductName = "Snipvault";
    context.Script->OptionalGroupCount = 1;
    context.Script->OptionalSize = {100, 200, 300};
    MemoryDosEnvironment dos;
    QtDialogHost dialogs(InstallDialogs());
    HeadlessMessageBox boxes;
    QtScreen screen;
    QtMessagePump pump;
    InstallerServices services{dialogs, boxes, screen, pump, dos, context};
    Black black;
    QtFullScreenWindow main(&black);
    main.Create("Install");

    bool checked = false;
    int bottom = 0, cut = 0;
    QString caption;
    // Runs while the dialog is up. The measurements are copied into locals because they are
    // checked after Execute has returned, and EndDialog(1) supplies the value it returns.
    dialogs.SetShownHook([&](QtDialog& d) {
        checked = d.IsChecked(121) && d.IsChecked(221) && d.IsChecked(321);
        // QRect::bottom is the last row inside the rectangle: with top 100 and height 200 it gives
        // 299, and the added 1 gives the edge at 300.
        bottom = d.frameGeometry().bottom() + 1;  // the outer edge, as the design moves it
        // Mapped to screen coordinates to be comparable with the frame, which is measured there
        // too.
        cut = d.Control(201)->mapToGlobal(QPoint(0, 0)).y();
        caption = d.windowTitle();
        d.EndDialog(1);
    });
    OptionsDialog options(services, &main);
    EXPECT_EQ(options.Execute(), 1);
    EXPECT_TRUE(checked);
    EXPECT_EQ(bottom, cut);
    EXPECT_EQ(caption, "Installing Snipvault");
    // 100 + 200 + 300 = 600, although OptionalGroupCount is 1.
    EXPECT_EQ(context.Script->TotalSize, 600);  // the cut-off groups still count
    main.CloseWindow();
}

}  // namespace
