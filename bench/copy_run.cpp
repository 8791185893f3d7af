// One installation of one file through RunCopy, as a whole process for
// timing: the file's folder is drive A:, DEST_DIR drive C:, the dialogs and
// message boxes headless, the files on the real drive map. Prints the bytes
// copied, the bar's redraws and the pumps.
//
//   copy_run [--pump headless|none] FILE DEST_DIR
//   copy_run_qt FILE DEST_DIR
//
// --pump none: a pump that only counts (the copy alone). copy_run_qt makes
// one pass of Qt's event loop per chunk (QT_QPA_PLATFORM picks the
// platform); it is the same source built with Qt.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#ifdef COPY_RUN_QT
#include <QApplication>

#include "platform/qt/window/qt_message_pump.h"
#endif

#include "installer/copy_engine.h"
#include "platform/posix/posix_dos_environment.h"
#include "platform/headless/dialogs/headless_dialog_host.h"
#include "platform/headless/dialogs/headless_message_box.h"
#include "platform/headless/window/headless_full_screen_window.h"
#include "platform/headless/window/headless_message_pump.h"
#include "platform/headless/window/headless_screen.h"
#include "platform/little_endian.h"
#include "platform/szdd/szdd_format.h"
#include "resources/install_dialogs.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class IdlePump : public MessagePump {
  public:
    bool PumpMessages() override {
        ++pumps_;
        return true;
    }
    void PostQuitMessage(int) override {}
    bool QuitRequested() const override { return false; }
    long Pumps() const { return pumps_; }

  private:
    long pumps_ = 0;
};

// The bytes the file expands to: the SZDD header's length, else its size.
int64_t ExpandedSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    uint8_t header[szdd::kHeaderSize] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (in.gcount() == sizeof header && std::memcmp(header, szdd::kMagic, szdd::kMagicSize) == 0)
        return GetLe32(header + szdd::kLengthOffset);
    return static_cast<int64_t>(fs::file_size(path));
}

}  // namespace

int main(int argc, char** argv) {
    std::string pumpKind = "headless";
    int arg = 1;
    if (argc > 2 && std::strcmp(argv[1], "--pump") == 0) {
        pumpKind = argv[2];
        arg = 3;
    }
    if (argc - arg != 2) {
        std::fprintf(stderr, "usage: copy_run [--pump headless|none] FILE DEST_DIR\n");
        return 2;
    }
    const fs::path file = fs::absolute(argv[arg]);
    const fs::path dest = fs::absolute(argv[arg + 1]);

    TempDir work;
    fs::create_directories(work.path() / "devices");
    fs::create_directory_symlink(file.parent_path(), work.path() / "devices" / "a:");
    fs::create_directory_symlink(dest, work.path() / "devices" / "c:");
    PosixDosEnvironment dos(work.File("devices"), (file.parent_path() / "install").string());

    ScriptContext context;
    context.Script = std::make_unique<ScriptRoot>();
    ScriptRoot& script = *context.Script;
    script.ProductName = "Bench";
    script.MessageCaption = "Bench";
    script.TargetDir = "C:\\";
    script.TotalSize = static_cast<int32_t>(ExpandedSize(file.string()));
    script.Disks.Insert(std::make_unique<ScriptDisk>("DISK1", "Bench disk"));
    auto entry = std::make_unique<ScriptFile>();
    entry->SourceName = file.filename().string();
    entry->DiskId = "DISK1";
    entry->Size = script.TotalSize;
    script.Files.Insert(std::move(entry));
    context.SourceDir = "A:\\";
    context.Directories = &dos;

    HeadlessMessagePump headlessPump;
    IdlePump idlePump;
    MessagePump* pump = &headlessPump;
#ifdef COPY_RUN_QT
    pumpKind = "qt";
    QApplication app(argc, argv);
    QtMessagePump qtPump;
    pump = &qtPump;
#endif
    if (pumpKind == "none") {
        pump = &idlePump;
    } else if (pumpKind != "headless" && pumpKind != "qt") {
        std::fprintf(stderr, "copy_run: unknown pump %s\n", pumpKind.c_str());
        return 2;
    }

    HeadlessDialogHost dialogs(InstallDialogs());
    HeadlessMessageBox boxes;
    HeadlessScreen screen;
    HeadlessFullScreenWindow main;
    InstallerServices services{dialogs, boxes, screen, *pump, dos, context};
    CopyProgress progress;
    CopyEngine engine(services, &main, progress);
    const bool ok = engine.RunCopy();

    int redraws = 0;
    for (const DialogRun& run : dialogs.Runs())
        if (run.TemplateName == "WAIT")
            redraws += run.Find(105)->Paints;
    const long pumps = pumpKind == "none" ? idlePump.Pumps() : headlessPump.Pumps();
    std::printf("%s: %lld bytes, %d redraws of the bar, %ld pumps%s\n", ok ? "copied" : "FAILED",
                static_cast<long long>(script.TotalSize), redraws, pumps,
                pumpKind == "qt" ? " (Qt's, not counted)" : "");
    for (const auto& b : boxes.Boxes())
        std::printf("box: %s\n", b.Text.c_str());
    return ok ? 0 : 1;
}
