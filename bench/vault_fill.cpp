// vault_fill DIR COUNT: writes DIR/vault.CDF and DIR/vault.NDX holding COUNT
// items ("item 0" ...), for timing the command line over a full vault
// (bench/snipvault_cli.sh).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dialogs/no_dialog_host.h"
#include "platform/headless/files/memory_file_system.h"
#include "platform/headless/desktop/headless_clipboard.h"
#include "platform/headless/desktop/headless_help_engine.h"
#include "platform/headless/dialogs/headless_file_open_dialog.h"
#include "platform/headless/window/headless_message_queue.h"
#include "platform/text.h"
#include "store/store_commands.h"
#include "tests/support/temp_dir.h"

// Builds a vault of COUNT items in a MemoryFileSystem through StoreCommands, then writes its two
// files into DIR. The items go through StoreItem one at a time, under a fixed clock and with fixed
// source and date, so the same COUNT gives the same input. A wrong number of arguments returns 2
// before anything is made.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vault_fill DIR COUNT\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Text that is not a number gives 0, and the loop below then stores nothing.
    const int count = std::atoi(argv[2]);
    HeadlessClipboard clipboard;
    NoDialogHost dialogs;
    HeadlessFileOpenDialog fileOpen;
    HeadlessHelpEngine help;
    HeadlessMessageQueue queue;
    FixedClock clock{LocalTime{1995, 7, 3}};
    MemoryFileSystem io;
    StoreCommands cmds(clipboard, dialogs, fileOpen, help, queue, clock, &io);
    cmds.AttachDataFile("/v/vault");
    for (int i = 0; i < count; ++i) {
        ItemFields f = {};
        const std::string subject = "item " + std::to_string(i);
        CopyBounded(f.Subject, sizeof f.Subject, subject);
        CopyBounded(f.Source, sizeof f.Source, "bench");
        CopyBounded(f.Date, sizeof f.Date, "07/03/95");
        const std::string text = "Text of " + subject + "\r\n" + std::string(i % 200, 'x');
        CopyBounded(f.Text, sizeof f.Text, text);
        cmds.StoreItem(f);
    }
    // Has to come before the contents are read, because closing writes the modified index.
    cmds.CloseFiles();
    WriteFileBytes(dir + "/vault.CDF", io.Contents("/v/vault.CDF"));
    WriteFileBytes(dir + "/vault.NDX", io.Contents("/v/vault.NDX"));
    return 0;
}
