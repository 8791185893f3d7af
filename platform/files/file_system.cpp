/*
 * Adds helpers that need only the virtual operations, so they work the same over every FileSystem.
 */
#include "platform/files/file_system.h"

bool FileSystem::IsDirectory(const std::string& path) {
    FileFacts facts;
    return Stat(path, &facts) && facts.Directory;
}

// Reads until a read answers 0 bytes, growing the buffer by 64 KiB whenever it is full. A 10-byte
// file fills its 10 bytes, the buffer grows to 65546, the next read gets 0, and the final resize
// cuts it back to 10.
Status FileSystem::ReadWhole(const std::string& path, std::string* bytes) {
    std::unique_ptr<File> file;
    FileFacts facts;
    Status status = OpenForReading(path, &file, &facts);
    if (!status) {
        return status;
    }
    // Sized by the open; the file may still grow while it is read.
    bytes->resize(facts.Size > 0 ? static_cast<size_t>(facts.Size) : 0);
    size_t done = 0;
    for (;;) {
        if (done == bytes->size()) {
            bytes->resize(done + 65536);
        }
        size_t got = 0;
        status = file->ReadAt(static_cast<int64_t>(done), bytes->data() + done,
                              bytes->size() - done, &got);
        if (!status) {
            bytes->clear();
            return status.About(path);
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    bytes->resize(done);
    return Status::Ok();
}
