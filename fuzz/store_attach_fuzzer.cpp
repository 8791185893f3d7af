// Attaching a data file and index from arbitrary bytes: the recovery of
// unindexed items never overruns, never changes the data file, and adds
// only entries that lead to a whole record with their Subject.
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
#include "platform/headless/desktop/headless_clipboard.h"
#include "platform/headless/dialogs/headless_file_open_dialog.h"
#include "platform/headless/desktop/headless_help_engine.h"
#include "platform/headless/window/headless_message_queue.h"
#include "platform/files/memory_raw_io.h"
#include "store/store_commands.h"

namespace {


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const size_t n = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
    const std::string index(reinterpret_cast<const char*>(data) + 2, n);
    const std::string bytes(reinterpret_cast<const char*>(data) + 2 + n, size - 2 - n);

    MemoryRawIo io;
    io.SetContents("/v/f.NDX", index);
    io.SetContents("/v/f.CDF", bytes);
    HeadlessClipboard clipboard;
    NoDialogHost dialogs;
    HeadlessFileOpenDialog fileOpen;
    HeadlessHelpEngine help;
    HeadlessMessageQueue queue;
    FixedClock clock(LocalTime{});

    size_t loaded = 0;
    {
        RawFile file("/v/f.NDX", &io);
        SubjectIndex plain;
        plain.Load(file);
        loaded = plain.Entries().size();
    }
    StoreCommands cmds(clipboard, dialogs, fileOpen, help, queue, clock, &io);
    if (cmds.AttachDataFile("/v/f") != StoreCommands::AttachResult::kAttached) {
        abort();
    }
    const auto entries = cmds.Index.Entries();
    if (entries.size() < loaded) {
        abort();
    }
    TextItem item;
    for (size_t i = loaded; i < entries.size(); ++i) {
        if (!item.Read(cmds.DataFile, entries[i].Offset) ||
            std::strcmp(item.Subject, entries[i].Subject) != 0) {
            abort();
        }
    }
    const size_t count = entries.size();
    cmds.CloseFiles();
    if (io.Contents("/v/f.CDF") != bytes) {
        abort();
    }
    // What was saved loads back whole.
    RawFile file("/v/f.NDX", &io);
    SubjectIndex again;
    again.Load(file);
    if (count != loaded && again.Entries().size() != count) {
        abort();
    }
    return 0;
}
