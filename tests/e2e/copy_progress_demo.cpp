// RunCopy on the Qt backend over the real drive map in $DOSDEVICES, for the
// end-to-end check of the progress dialog: the copy stops before the chunk
// whose pump is PAUSE_AT, writes the bar's screen rectangle ("left top
// right bottom") to MARKER_DIR/paused, and goes on once MARKER_DIR/resume
// exists (or after 30 seconds).
//
//   copy_progress_demo PAUSE_AT MARKER_DIR
//
// A: holds DEMO.BIN, which is installed into C:\SNIPVAUL\; the script's
// total is 102400 bytes, so pump N comes after N - 1 percent.
#include <QApplication>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "installer/copy_engine.h"
#include "platform/posix/posix_dos_environment.h"
#include "platform/qt/dialogs/qt_dialog.h"
#include "platform/qt/dialogs/qt_dialog_host.h"
#include "platform/qt/dialogs/qt_message_box.h"
#include "platform/qt/window/qt_full_screen_window.h"
#include "platform/qt/window/qt_message_pump.h"
#include "platform/qt/window/qt_screen.h"
#include "resources/install_dialogs.h"

namespace {

struct Backdrop : FullScreenWindowEvents {
    void SetupWindow() override {}
    void Paint(Painter& p) override { p.FillRect({0, 0, 8000, 8000}, Rgb{0, 0, 160}); }
    bool CanClose() override { return true; }
};

class PausingPump : public MessagePump {
  public:
    PausingPump(int pauseAt, std::string markers)
        : pauseAt_(pauseAt), markers_(std::move(markers)) {}
    QtDialog* Progress = nullptr;

    bool PumpMessages() override {
        if (++pumps_ == pauseAt_ && Progress != nullptr) {
            Pause();
        }
        return qt_.PumpMessages();
    }
    void PostQuitMessage(int code) override { qt_.PostQuitMessage(code); }
    bool QuitRequested() const override { return qt_.QuitRequested(); }

  private:
    void Pause() {
        namespace fs = std::filesystem;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (int i = 0; i < 20; ++i) {  // let the bar and the texts paint
            qt_.PumpMessages();
            QThread::msleep(10);
        }
        const WindowRect r = Progress->GetControlRect(105);
        {
            std::ofstream out(markers_ + "/paused.tmp");
            out << r.Left << ' ' << r.Top << ' ' << r.Right << ' ' << r.Bottom << '\n';
        }
        fs::rename(markers_ + "/paused.tmp", markers_ + "/paused");
        while (!fs::exists(markers_ + "/resume") && std::chrono::steady_clock::now() < until) {
            qt_.PumpMessages();
            QThread::msleep(20);
        }
    }

    QtMessagePump qt_;
    int pauseAt_;
    std::string markers_;
    int pumps_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: copy_progress_demo PAUSE_AT MARKER_DIR\n");
        return 2;
    }
    std::unique_ptr<PosixDosEnvironment> dos = PosixDosEnvironment::ForThisProcess();

    ScriptContext context;
    context.Script = std::make_unique<ScriptRoot>();
    ScriptRoot& script = *context.Script;
    script.ProductName = "Snipvault";
    script.MessageCaption = "Snipvault Setup";
    script.TargetDir = "C:\\SNIPVAUL\\";
    script.TotalSize = 102400;
    script.Disks.Insert(std::make_unique<ScriptDisk>("DISK1", "Snipvault Disk 1"));
    auto file = std::make_unique<ScriptFile>();
    file->SourceName = "DEMO.BIN";
    file->Description = "The Snipvault program";
    file->DiskId = "DISK1";
    file->Size = 102400;
    script.Files.Insert(std::move(file));
    context.SourceDir = "A:\\";
    context.Directories = dos.get();

    Backdrop backdrop;
    QtFullScreenWindow main(&backdrop);
    main.Create("Install");
    QtDialogHost dialogs(InstallDialogs(), &main);
    QtMessageBox boxes(&main);
    QtScreen screen;
    PausingPump pump(std::atoi(argv[1]), argv[2]);
    dialogs.SetShownHook([&](QtDialog& d) {
        if (d.Control(105) != nullptr)
            pump.Progress = &d;
    });
    InstallerServices services{dialogs, boxes, screen, pump, *dos, context};
    CopyProgress progress;
    CopyEngine engine(services, &main, progress);
    const bool ok = engine.RunCopy();
    std::printf("%s\n", ok ? "copied" : "not copied");
    main.CloseWindow();
    return ok ? 0 : 1;
}
