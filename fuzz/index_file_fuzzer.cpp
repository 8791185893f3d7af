// Load of an index file from arbitrary bytes: never overruns, and always
// leaves a consistent table that Find, Add and Save still work on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/headless/files/memory_file_system.h"
#include "store/raw_file.h"
#include "store/subject_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryFileSystem io;
    io.SetContents("f.NDX", std::string(reinterpret_cast<const char*>(data), size));
    RawFile file("f.NDX", &io);
    SubjectIndex index;
    index.Load(file);
    if (index.Count() < 0 || index.Count() > index.Capacity() ||
        index.Entries().size() != static_cast<size_t>(index.Count())) {
        abort();
    }
    for (const IndexEntry& entry : index.Entries()) {
        if (entry.Offset < 0 || index.Find(entry.Subject) != entry.Offset) {
            abort();
        }
    }
    // What was loaded saves and loads back the same.
    int16_t count = index.Count();
    IndexEntry extra;
    extra.SetSubject("\x01fuzz extra");
    extra.SetTypeName("CF_TEXT");
    int added = index.Add(extra);
    index.Save(file);
    index.Load(file);
    if (index.Count() != count + added) {
        abort();
    }
    return 0;
}
