// What both install programs share: this machine's drive map, desktop menu,
// records and session, and every run that needs no display. None of it
// loads Qt, so `install --unattended` starts as fast as a plain program.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "installer/finish.h"
#include "installer/install_recorder.h"
#include "installer/unattended_options.h"
#include "installer/uninstall_command.h"
#include "platform/desktop/desktop_menu_progman.h"
#include "platform/desktop/logind_session_control.h"
#include "platform/desktop/posix_program_runner.h"
#include "platform/posix/posix_dos_environment.h"

// The lock every run holds while it installs, so installations of one user
// never run into each other (one writes what the other reads).
inline constexpr const char* kRunLockName = "install.lock";

// This program's own path; "" when it cannot be read.
std::string ThisProgram();

// The program beside this one named `name` (kRecordProgram,
// kRecordWindowProgram); "" when this program's path cannot be read.
std::string ProgramBeside(std::string_view name);

// The script argument as a DOS or Linux path: a relative Linux path is made
// absolute, the rest is ScriptPathForArgument's.
std::string ScriptPath(const DosEnvironment& dos, const std::string& argument);

// Where an uninstall may change anything: every drive of the drive map and
// the user's menu folders.
UninstallPlaces UninstallPlacesHere();

// False, with the usage on standard error, for a command line we refuse.
bool ParseOrSay(const std::vector<std::string>& args, InstallOptions* options);

// What every installation runs with: the drive map, the desktop menu, the
// finish step's programs and session, and the record.
struct ThisMachine {
    ThisMachine();
    std::unique_ptr<PosixDosEnvironment> Dos;
    PosixProgramRunner Programs;
    LogindSessionControl Session;
    FinishActions Finish;
    DesktopMenuProgman Menu;
    InstallRecorder Recorder;
};

// True when the command line asks for a run without a display (unattended,
// help, the list of installed products).
bool NeedsNoDisplay(const std::vector<std::string>& args);

// Runs such a command line; answers the exit code.
int RunWithoutDisplay(const std::vector<std::string>& args);
