// Attaching a data file and index from arbitrary bytes: the walk never
// overruns and never changes the data file; afterwards every entry leads to
// a whole record with its Subject; what is saved loads back as a sound
// index that agrees, so a second attach has nothing to report.
//
// Input: two bytes n (little-endian), n bytes of index file, then the data
// file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dialogs/no_dialog_host.h"
#include "platform/headless/files/memory_file_system.h"
#include "platform/headless/desktop/headless_clipboard.h"
#include "platform/headless/desktop/headless_help_engine.h"
#include "platform/headless/dialogs/headless_file_open_dialog.h"
#include "platform/headless/window/headless_message_queue.h"
#include "store/store_commands.h"

namespace {

struct Window {
    HeadlessClipboard clipboard;
    NoDialogHost dialogs;
    HeadlessFileOpenDialog fileOpen;
    HeadlessHelpEngine help;
    HeadlessMessageQueue queue;
    FixedClock clock{LocalTime{}};
};

// Every entry leads to a sound record that holds its Subject.
void CheckEntries(StoreCommands& cmds, FileSystem& io) {
    RawFile data("", &io);
    data.OpenForReading(cmds.DataPath());
    TextItem item;
    for (const IndexEntry& e : cmds.Index().Entries()) {
        if (!item.Read(data, e.Offset) || std::strcmp(item.Subject, e.Subject) != 0) {
            abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const size_t n = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
    const std::string index(reinterpret_cast<const char*>(data) + 2, n);
    const std::string bytes(reinterpret_cast<const char*>(data) + 2 + n, size - 2 - n);

    MemoryFileSystem io;
    io.SetContents("/v/f.NDX", index);
    io.SetContents("/v/f.CDF", bytes);
    Window w;

    // Reading only: the same answer, nothing written.
    size_t count = 0;
    {
        StoreCommands reader(w.clipboard, w.dialogs, w.fileOpen, w.help, w.queue, w.clock, &io);
        if (reader.AttachDataFile("/v/f", StoreCommands::Caption::kCallerSets,
                                  StoreCommands::AttachMode::kReadOnly) !=
            StoreCommands::AttachResult::kAttached) {
            abort();
        }
        CheckEntries(reader, io);
        count = reader.Index().Entries().size();
        reader.CloseFiles();
        if (io.Contents("/v/f.NDX") != index || io.Contents("/v/f.CDF") != bytes) {
            abort();
        }
    }

    StoreCommands cmds(w.clipboard, w.dialogs, w.fileOpen, w.help, w.queue, w.clock, &io);
    if (cmds.AttachDataFile("/v/f") != StoreCommands::AttachResult::kAttached ||
        cmds.Index().Entries().size() != count) {
        abort();
    }
    CheckEntries(cmds, io);
    cmds.CloseFiles();
    if (io.Contents("/v/f.CDF") != bytes) {
        abort();
    }
    // Once saved, the index is sound and agrees: nothing is told again.
    if (cmds.AttachDataFile("/v/f") != StoreCommands::AttachResult::kAttached ||
        cmds.Index().Entries().size() != count || cmds.LastReport().Any() ||
        cmds.Index().Modified()) {
        abort();
    }
    CheckEntries(cmds, io);
    cmds.CloseFiles();
    return 0;
}
