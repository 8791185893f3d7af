/*
 * Shows the last dialog and then carries out the script's finish mode. RunFinish picks the dialog
 * by mode, stops if it was declined, and otherwise ends the session, restarts, or starts a
 * program. For a program, FinishCommandLine builds one DOS command line and CommandWords turns it
 * into the words that are started.
 */
#include "installer/finish.h"

#include "installer/finish_dialog.h"
#include "platform/desktop/command_words.h"
#include "platform/dos/dos_path.h"
#include "platform/text.h"
#include "script/path_resolver.h"
#include "script/script_format.h"

namespace {

// The longest command line the finish step runs.
constexpr uint16_t kCommandLineMax = 512;

}  // namespace

std::string FinishCommandLine(const ScriptContext& context) {
    const ScriptRoot& script = *context.Script;
    std::string command =
        ResolvePath(context, kCommandLineMax,
                    static_cast<int16_t>(script.FinishProgramKind - kFinishProgramKindBase),
                    ScriptString(), script.FinishProgram);
    const std::string argument =
        ResolvePath(context, kDosPathMax,
                    static_cast<int16_t>(script.FinishArgumentKind - kFinishArgumentKindBase),
                    ScriptString(), script.FinishArgument);
    // The blank is added even when the argument resolves to nothing, and the limit covers the
    // joined line, so a long program path leaves less room for the argument.
    return Bounded(command + " " + argument, kCommandLineMax);
}

std::vector<std::string> CommandWords(const DosEnvironment& dos, std::string_view commandLine) {
    // Splitting comes before the mapping, so a Linux path that contains blanks still stays one
    // word.
    std::vector<std::string> words = SplitCommandWords(commandLine);
    for (std::string& word : words) {
        if (IsAbsoluteDosPath(word)) {
            // A path that maps to no Linux path stays as it was written.
            if (std::string linux = dos.LinuxPath(word); !linux.empty()) {
                word = std::move(linux);
            }
        }
    }
    return words;
}

void RunFinish(InstallerServices& services, FinishActions& actions, OwnerWindow* main) {
    const int16_t mode = services.Context.Script->FinishMode;
    FinishDialog dialog(services, main, FinishTemplate(mode));
    // The dialog ends with the id of the button clicked; 2 is "No", and nothing more is done.
    if (dialog.Execute() == 2) {
        return;
    }
    const std::string_view caption = services.Context.Script->MessageCaption.View();
    // Ending the session or restarting, or only telling the user to.
    // An action that cannot act says so (a box in the window, a line on
    // standard error unattended); the installation stays complete.
    auto restart = [&](bool (SessionControl::*act)(), const char* notice, const char* failed) {
        if (actions.TellInsteadOfRestart) {
            services.Boxes.Show(main, notice, caption, MB_ICONASTERISK);
        } else if (!(actions.Session.*act)()) {
            services.Boxes.Show(main, std::string(failed) + "\r\r" + notice, caption,
                                MB_ICONEXCLAMATION);
        }
    };
    switch (mode) {
        case kFinishRestartWindows:
            restart(&SessionControl::EndSession, kEndSessionNotice, kEndSessionFailed);
            break;
        case kFinishRestartComputer:
            restart(&SessionControl::RebootSystem, kRebootNotice, kRebootFailed);
            break;
        case kFinishRunProgram: {
            const std::string command = FinishCommandLine(services.Context);
            const Status started = actions.Programs.Start(CommandWords(services.Dos, command));
            if (!started) {
                const std::string why = started.ToString();
                // The box shows the DOS command line, not the mapped words, and adds the reason
                // only if there is one.
                services.Boxes.Show(main,
                                    std::string(kProgramFailed) + "\r" + command +
                                        (why.empty() ? "" : "\r\r" + why),
                                    caption, MB_ICONEXCLAMATION);
            }
            break;
        }
        default:
            break;
    }
}
