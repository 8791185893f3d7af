// The finish step: the last dialog, then what it was asked to do — start
// the installed program, end the desktop session, or restart the computer.
#pragma once

#include <string>
#include <vector>

#include "installer/installer_services.h"
#include "platform/desktop/program_runner.h"
#include "platform/desktop/session_control.h"

struct FinishActions {
    ProgramRunner& Programs;
    SessionControl& Session;
    // Ending the session or restarting is only told to the user, in a box,
    // not done (a setting for test machines and kiosks).
    bool TellInsteadOfRestart = false;
};

// What the user reads when a restart is told instead of done.
constexpr const char* kEndSessionNotice =
    "Please log out and log in again to finish the installation.";
constexpr const char* kRebootNotice = "Please restart the computer to finish the installation.";
// What the user reads when the action asked for cannot be done (the
// installation itself is complete).
constexpr const char* kEndSessionFailed =
    "The installation is complete, but the session could not be ended (no session manager "
    "answered).";
constexpr const char* kRebootFailed =
    "The installation is complete, but the computer could not be restarted.";
constexpr const char* kProgramFailed =
    "The installation is complete, but the program could not be started:";

// Runs the finish dialog of the script's FinishMode (a mode outside 110 to
// 113 is 110) over `main`; on anything but "No" does what the mode asks.
void RunFinish(InstallerServices& services, FinishActions& actions, OwnerWindow* main);

// The command line of finish mode 113: the resolved program, a blank and
// the resolved argument (the directory alone when the script has none),
// at most 512 bytes.
std::string FinishCommandLine(const ScriptContext& context);

// The words of a DOS command line as a program receives them: split at
// blanks (double quotes group), every absolute DOS path on a mapped drive
// made the Linux path it stands for.
std::vector<std::string> CommandWords(const DosEnvironment& dos, std::string_view commandLine);
