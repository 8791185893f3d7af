// An installer over the headless backend: a script in memory, the drives in
// memory (A: holds the installer, C: the target), the installer's
// templates, scripted dialogs and message boxes, and the main window.
#pragma once

#include <cerrno>
#include <memory>
#include <string>

#include "installer/finish.h"
#include "installer/installer_services.h"
#include "platform/headless/dialogs/headless_dialog_host.h"
#include "platform/headless/dialogs/headless_message_box.h"
#include "platform/headless/dos/memory_dos_environment.h"
#include "platform/headless/window/headless_full_screen_window.h"
#include "platform/headless/window/headless_message_pump.h"
#include "platform/headless/window/headless_screen.h"
#include "resources/install_dialogs.h"
#include "script/script_types.h"
#include "script/type_registry.h"

// The program's registry with the script types, registered once.
inline void RegisterTypesOnce() {
    static const bool registered = [] {
        RegisterScriptTypes();
        return true;
    }();
    (void)registered;
}

// The finish step's services, recording what they were asked to do.
struct FakeRunner : ProgramRunner {
    std::vector<std::vector<std::string>> Started;
    bool Fails = false;  // every start fails
    Status Start(const std::vector<std::string>& argv) override {
        Started.push_back(argv);
        return Fails ? Status::FromErrno(ENOENT, "") : Status::Ok();
    }
};

struct FakeSession : SessionControl {
    int Ends = 0, Reboots = 0;
    bool Fails = false;  // no session manager answers
    bool EndSession() override { return ++Ends, !Fails; }
    bool RebootSystem() override { return ++Reboots, !Fails; }
};

class InstallerFixture {
  public:
    InstallerFixture() {
        RegisterTypesOnce();
        context.Script = std::make_unique<ScriptRoot>();
        ScriptRoot& s = *context.Script;
        s.ProductName = "Snipvault";
        s.MessageCaption = "Snipvault Setup";
        s.TargetDir = "C:\\SNIPVAUL\\";
        s.RequiredSize = 1000;
        s.TotalSize = 1000;
        context.SourceDir = "A:\\";
        context.Directories = &dos;
        screen.SetSize({1024, 768});
        main.SetRect({0, 0, 1024, 768});
    }

    ScriptRoot& Script() { return *context.Script; }
    // Groups 1 .. `count` optional, with sizes 100, 2000 and 30000.
    void SetOptionalGroups(int count) {
        Script().OptionalGroupCount = static_cast<int16_t>(count);
        Script().OptionalSize = {100, 2000, 30000};
        Script().OptionalText = {"Samples", "Help files", "Extras"};
        Script().TotalSize = 1000 + 100 + 2000 + 30000;
    }

    ScriptContext context;
    MemoryDosEnvironment dos;
    HeadlessDialogHost dialogs{InstallDialogs()};
    HeadlessMessageBox boxes;
    HeadlessScreen screen;
    HeadlessMessagePump pump;
    HeadlessFullScreenWindow main;
    InstallerServices services{dialogs, boxes, screen, pump, dos, context};
};
