// TextItem::Read from arbitrary bytes: never overruns, every field ends up
// terminated within its width, and what a sound record gave writes out and
// reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/headless/files/memory_file_system.h"
#include "store/item_record.h"
#include "store/raw_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    MemoryFileSystem io;
    io.SetContents("f.CDF", bytes);
    RawFile file("f.CDF", &io);
    TextItem item;
    bool sound = item.Read(file, 0);
    if (strnlen(item.Subject, sizeof(item.Subject)) >= sizeof(item.Subject) ||
        strnlen(item.Source, sizeof(item.Source)) >= sizeof(item.Source) ||
        strnlen(item.Author, sizeof(item.Author)) >= sizeof(item.Author) ||
        strnlen(item.Date, sizeof(item.Date)) >= sizeof(item.Date) ||
        strnlen(item.Text, sizeof(item.Text)) >= sizeof(item.Text) ||
        item.RecordSize != item.Size() + 20) {
        abort();
    }
    if (sound) {
        // What was read writes out and reads back field for field.
        MemoryFileSystem out_io;
        RawFile out("g.CDF", &out_io);
        TextItem copy;
        if (item.Write(out) != 0 || !copy.Read(out, 0) || std::strcmp(copy.Subject, item.Subject) ||
            std::strcmp(copy.Source, item.Source) || std::strcmp(copy.Author, item.Author) ||
            std::strcmp(copy.Date, item.Date) || std::strcmp(copy.Text, item.Text) ||
            out.Position() != out.Length() || copy.RecordSize != item.RecordSize) {
            abort();
        }
    }
    return 0;
}
