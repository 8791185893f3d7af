/*
 * Drives the installation window and its steps with headless dialogs, screen and messages. An
 * UnattendedUser answers dialogs from the options, while message boxes and painted texts go to
 * `parts.Err`. The window is created only after its events and queue are connected; the queue is
 * then drained, and the window's final state gives the exit code.
 */
#include "installer/unattended_install.h"

#include <ostream>

#include "installer/install_steps.h"
#include "installer/unattended_user.h"
#include "platform/headless/dialogs/headless_dialog_host.h"
#include "platform/headless/dialogs/stream_message_box.h"
#include "platform/headless/window/headless_full_screen_window.h"
#include "platform/headless/window/headless_message_pump.h"
#include "platform/headless/window/headless_screen.h"
#include "resources/install_dialogs.h"

int RunUnattendedInstall(const InstallOptions& options, UnattendedParts& parts,
                         const std::string& scriptPath) {
    ScriptContext context;
    context.Directories = &parts.Dos;
    HeadlessDialogHost dialogs(InstallDialogs());
    StreamMessageBox boxes(parts.Err);
    HeadlessScreen screen;
    HeadlessMessagePump pump;
    HeadlessMessageQueue queue;
    HeadlessFullScreenWindow main;
    InstallerServices services{dialogs, boxes, screen, pump, parts.Dos, context};

    UnattendedUser user(options);
    dialogs.SetFallbackAnswer([&user](HeadlessDialog& d) { user.Answer(d); });
    // The copy's bar, in whole percents, as it is drawn.
    dialogs.SetPaintObserver([&parts](const HeadlessDialog&, int, const PaintRecorder& picture) {
        for (const PaintText& text : picture.Texts()) {
            parts.Err << text.Text << '\n';
        }
    });

    // Declared before the steps and the window, so it is destroyed after both.
    std::unique_ptr<InstallStepState> state;
    InstallSteps steps = MakeInstallSteps({services, main, queue}, &state);
    InstallWindow window(services, main, queue, parts.Finish, std::move(steps), scriptPath);
    main.SetEvents(&window);
    pump.AddQueue(queue, window);
    main.Create("Install");
    while (!queue.Empty() && !main.IsClosed()) {
        queue.Drain(window);
    }
    // Asked first, so that a script that did not load gives 1 and not the general 2.
    if (!window.ScriptLoaded()) {
        return kInstallNoScript;
    }
    return window.Completed() ? kInstallComplete : kInstallNotComplete;
}
