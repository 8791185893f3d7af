/*
 * Runs the installation as one sequence, started by a message the window posts to itself.
 * SetupWindow opens the menu conversation, loads the script and posts UM_RUNINSTALL, which
 * HandleMessage turns into a single call of RunInstall. The steps share the flag proceed_: once
 * AbandonInstall clears it, the later ones are skipped and control falls through to closing the
 * window.
 */
#include "installer/install_window.h"

#include "installer/backdrop.h"
#include "installer/group_dialog.h"
#include "installer/options_dialog.h"
#include "installer/read_me_dialog.h"
#include "installer/target_dialog.h"
#include "script/script_path_mapper.h"

const char* const kDamagedDiskText =
    "The files on your installation disk appear to be damaged or missing.  Please contact your "
    "supplier for a complete version.\r\rThe installation process cannot proceed.";

InstallWindow::InstallWindow(InstallerServices& services, FullScreenWindowHost& host,
                             MessagePoster& queue, FinishActions& finish, InstallSteps steps,
                             std::string scriptPath)
    : services_(services),
      host_(host),
      queue_(queue),
      finish_(finish),
      steps_(std::move(steps)),
      scriptPath_(std::move(scriptPath)) {}

void InstallWindow::SetupWindow() {
    if (steps_.OpenConversation) {
        steps_.OpenConversation();
    }
    loaded_ = LoadScript(scriptPath_, kDamagedDiskText, services_.Context, services_.Boxes,
                         DriveMapScriptPaths(services_.Dos));
    // RunInstall and AbandonInstall use the script without a null test, so the sequence is started
    // only when one was loaded.
    if (loaded_) {
        queue_.Post(UM_RUNINSTALL, 0, 0);
    }
}

void InstallWindow::Paint(Painter& painter) {
    static const ScriptRoot kNoScript;
    // Painting does not depend on a loaded script: an empty one stands in when there is none.
    const ScriptRoot& script = services_.Context.Script ? *services_.Context.Script : kNoScript;
    PaintBackdrop(painter, host_.GetClientRect(), script);
}

bool InstallWindow::CanClose() {
    if (steps_.CloseConversation) {
        steps_.CloseConversation();
    }
    return true;
}

void InstallWindow::HandleMessage(const PostedMessage& message) {
    if (host_.IsClosed()) {
        return;  // a window that has gone takes no more messages
    }
    if (message.Message == UM_RUNINSTALL && !ran_) {
        // Set before the call, so that a second UM_RUNINSTALL handled while a dialog is still up
        // cannot start the sequence again.
        ran_ = true;
        RunInstall();
    } else if (message.Message == WM_CLOSE) {
        host_.CloseWindow();
    }
}

void InstallWindow::AbandonInstall() {
    services_.Boxes.Show(&host_, kNotCompletedText, services_.Context.Script->MessageCaption.View(),
                         MB_ICONEXCLAMATION);
    proceed_ = false;
}

void InstallWindow::RunInstall() {
    ScriptRoot& script = *services_.Context.Script;
    OwnerWindow* main = &host_;
    // The flag is tested first, so no further dialog is even constructed after an abandonment; a
    // result of 2 abandons the installation.
    if (proceed_ && script.ReadMeText && ReadMeDialog(services_, main).Execute() == 2) {
        AbandonInstall();
    }
    if (proceed_ && script.OptionalGroupCount > 0 && OptionsDialog(services_, main).Execute() == 2) {
        AbandonInstall();
    }
    if (proceed_ && TargetDialog(services_, main).Execute() == 2) {
        AbandonInstall();
    }
    if (proceed_ && script.AskGroupName != 0 && script.Groups.Count() > 0) {
        // Unlike the dialogs above, declining here does not abandon: the copy and the INI entries
        // still follow, and the group step finds an empty list.
        if (GroupDialog(services_, main).Execute() != 1) {
            script.Groups.FreeAll();  // declined: no group or item is made
        }
    }
    // Only a copy that ran and returned false abandons; with a TotalSize of 0 or no Copy set, the
    // sequence goes on to the INI entries.
    if (proceed_ && script.TotalSize > 0 && steps_.Copy && !steps_.Copy()) {
        AbandonInstall();
    }
    if (proceed_ && steps_.WriteIniEntries) {
        steps_.WriteIniEntries();
    }
    if (proceed_ && steps_.CreateProgramGroups) {
        steps_.CreateProgramGroups();
    }
    if (proceed_) {
        RunFinish(services_, finish_, main);
        completed_ = true;
    }
    // Reached on completed and abandoned runs alike.
    host_.CloseWindow();
}
