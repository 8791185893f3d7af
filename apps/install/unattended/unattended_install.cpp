/*
 * Runs a whole installation without a display by wiring the installer's window logic to headless
 * dialogs, windows and queues. UnattendedUser answers the dialogs and also observes the copy,
 * which is how it knows the disk wanted. Everything is connected before the main window is
 * created; then one pump drains all queues until they are empty. The exit code comes from the
 * window and the step state afterwards.
 */
#include "apps/install/unattended/unattended_install.h"

#include <fstream>
#include <memory>
#include <ostream>
#include <vector>

#include "apps/install/unattended/unattended_user.h"
#include "installer/install_steps.h"
#include "platform/headless/dialogs/headless_dialog_host.h"
#include "platform/headless/dialogs/stream_message_box.h"
#include "platform/headless/window/headless_full_screen_window.h"
#include "platform/headless/window/headless_message_pump.h"
#include "platform/headless/window/headless_screen.h"
#include "resources/install_dialogs.h"

namespace {

// The --log file, when there is one: a line a thing made, written as it is
// made. Problems also go to standard error, after "install: ".
class FileInstallLog : public InstallLog {
  public:
    explicit FileInstallLog(std::ostream& err) : err_(err) {}
    bool Open(const std::string& path) {
        // Truncates, so a log holds one run's lines and an earlier run's are lost.
        out_.open(path, std::ios::trunc);
        return out_.good();
    }
    void Record(std::string_view line) override {
        if (out_.is_open()) {
            // Flushed line by line, so the log shows what was made even if the run dies midway.
            out_ << line << '\n' << std::flush;
        }
    }
    bool Records() const override { return out_.is_open(); }
    void Problem(std::string_view text) override {
        err_ << "install: " << text << '\n';
        InstallLog::Problem(text);
    }

  private:
    std::ostream& err_;
    std::ofstream out_;
};

}  // namespace

int RunUnattendedInstall(const InstallOptions& options, UnattendedParts& parts,
                         const std::string& scriptPath) {
    FileInstallLog log(parts.Err);
    // Comes before anything is set up, so an unwritable log ends the run with nothing installed.
    if (!options.Log.empty() && !log.Open(options.Log)) {
        parts.Err << "install: cannot write the log " << options.Log << "\n";
        return kInstallUsage;
    }
    ScriptContext context;
    context.Directories = &parts.Dos;
    HeadlessDialogHost dialogs(InstallDialogs());
    StreamMessageBox boxes(parts.Err);
    HeadlessScreen screen;
    HeadlessMessagePump pump;
    HeadlessMessageQueue queue;
    HeadlessFullScreenWindow main;
    DiskSearch disks(parts.Dos, parts.Dos.LinuxPath(parts.Dos.ModuleDirectory()), options.Disks,
                     parts.Err);
    UnattendedUser user(options, &disks);
    InstallerServices services{dialogs, boxes, screen,         pump, parts.Dos,
                               context, &log,  parts.Observer, &user};

    // The lambda refers to user, which therefore has to live as long as dialogs can ask.
    dialogs.SetFallbackAnswer([&user](HeadlessDialog& d) { user.Answer(d); });
    // The copy's bar, in whole percents, as it is drawn.
    dialogs.SetPaintObserver([&parts](const HeadlessDialog&, int, const PaintRecorder& picture) {
        for (const PaintText& text : picture.Texts()) {
            parts.Err << text.Text << '\n';
        }
    });

    // Every window's queue is drained by the one pump.
    std::vector<std::unique_ptr<HeadlessMessageQueue>> queues;
    // Each queue is held by pointer, so the reference handed out stays valid when the vector
    // grows. Registering it with the pump here is what gets its messages delivered to the handler.
    auto makeQueue = [&](MessageHandler& handler) -> MessagePoster& {
        queues.push_back(std::make_unique<HeadlessMessageQueue>());
        pump.AddQueue(*queues.back(), handler);
        return *queues.back();
    };
    std::unique_ptr<InstallStepState> state;
    InstallSteps steps = MakeInstallSteps({services, main, queue, makeQueue, parts.Menu}, &state);
    InstallWindow window(services, main, queue, parts.Finish, std::move(steps), scriptPath);
    // The window is attached as event receiver and message handler before Create, so nothing
    // Create raises or posts is missed.
    main.SetEvents(&window);
    pump.AddQueue(queue, window);
    main.Create("Install");
    if (window.ScriptLoaded()) {
        // The number of optional groups is known only from the loaded script, so this check cannot
        // be made while parsing. It returns before the pump has run, so messages already posted
        // are never carried out.
        if (const Status groups = CheckOptionalGroups(options, context.Script->OptionalGroupCount);
            !groups) {
            parts.Err << "install: " << groups.Message() << "\n";
            return kInstallUsage;
        }
    }
    // Until every window's queue is empty: after the main window has gone,
    // the menu server still carries out the last command sent to it.
    while (pump.PumpMessages()) {
        // The run's own queue and each queue from makeQueue must be empty together, since a
        // handler for one may post to another. The loop also ends when PumpMessages answers false.
        bool idle = queue.Empty();
        for (const auto& q : queues) {
            idle = idle && q->Empty();
        }
        if (idle) {
            break;
        }
    }
    if (!window.ScriptLoaded()) {
        return kInstallNoScript;
    }
    // Only a notice: the exit code below does not depend on it.
    if ((options.Group || options.NoGroup) && context.Script->AskGroupName == 0) {
        parts.Err << "install: the script asks no group name: --group and --no-group have no "
                     "effect\n";
    }
    // A finished sequence is not enough: if a menu command was rejected, the run still answers
    // kInstallNotComplete.
    return window.Completed() && !state->MenuCommandRejected() ? kInstallComplete
                                                               : kInstallNotComplete;
}
