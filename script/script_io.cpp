/*
 * Moves whole scripts between the record tree and bytes, files or the installer's context. The
 * read variants end in ReadScript, which hands out a root only when the stream ended without
 * error; LoadScript adds a size check and the message box. The write variants build on each other:
 * SaveScript has WriteScriptBytes fill a buffer through WriteScript and touches the disk only
 * afterwards. A ScriptIoContext carries the source directory and, when writing, the root to the
 * records.
 */
#include "script/script_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos/dos_path.h"
#include "platform/files/file_system.h"
#include "platform/text.h"
#include "script/object_stream.h"
#include "script/script_context.h"
#include "script/script_format.h"

namespace {

// The longest script path the installer opens.
constexpr size_t kScriptPathMax = kDosPathMax;

// Whether a file is listed for a group (required or optional) whose stored
// size is negative: a total past 2 GiB that wrapped, which would skip the
// copy and still report success.
bool ListsFilesOfNegativeSize(const ScriptRoot& root) {
    // Two files of 1,500,000,000 bytes in one group total 3,000,000,000, which a signed 32-bit
    // size holds as -1,294,967,296. Once set, the flag stays set for the remaining files.
    bool negative = false;
    root.Files.ForEach([&](const ScriptFile& file) {
        if (file.Group == kGroupRequired) {
            negative = negative || root.RequiredSize < 0;
        } else if (file.Group > kGroupRequired && file.Group <= kGroupRequired + 3) {
            // Group 212 looks at OptionalSize[1], as 212 - 210 - 1 = 1; the range test above keeps
            // the index within 0 to 2.
            negative = negative ||
                       root.OptionalSize[static_cast<size_t>(file.Group - kGroupRequired - 1)] < 0;
        }
    });
    return negative;
}

}  // namespace

ScriptReadResult ReadScript(ByteSource& source, const TypeRegistry& registry) {
    ScriptReadResult result;
    ScriptIoContext io;
    ObjectStream stream(source, registry);
    // Must be set before the read, because the source directory comes back through this context
    // and not in the root.
    stream.SetContext(&io);
    std::unique_ptr<ScriptRoot> root = stream.ReadObjectOf<ScriptRoot>(RecordKind::ScriptRoot);
    result.Status = stream.StreamState();
    result.Info = stream.ErrorInfo();
    if (result.Status == kStreamOk) {
        result.Script = std::move(root);
        result.SourceDir = std::move(io.SourceDir);
    }
    return result;
}

ScriptReadResult ReadScriptBytes(std::string_view bytes, const TypeRegistry& registry) {
    MemorySource source(bytes);
    return ReadScript(source, registry);
}

ScriptReadResult ReadScriptFile(const std::string& path, const TypeRegistry& registry) {
    std::unique_ptr<FileReadStream> source;
    const Status opened = FileReadStream::Open(*FileSystem::Default(), path, &source);
    if (!opened) {
        // A failure without a system error code is reported as ENOENT, so Info still describes an
        // error.
        const int err = opened.SystemError() != 0 ? opened.SystemError() : ENOENT;
        ScriptReadResult result;
        result.Status = kStreamOpenError;
        // Info has 16 bits; a larger code is capped so that it cannot turn negative.
        result.Info = static_cast<int16_t>(err > 32767 ? 32767 : err);
        return result;
    }
    return ReadScript(*source, registry);
}

// The meaning of `info` depends on `status`: an errno value, a type id or a record kind.
std::string DescribeStreamStatus(int16_t status, int16_t info) {
    char text[160];
    switch (status) {
        case kStreamOk:
            return "no error";
        case kStreamSystemError:
            std::snprintf(text, sizeof text, "read or write failed: %s", std::strerror(info));
            return text;
        case kStreamOpenError:
            std::snprintf(text, sizeof text, "cannot be opened: %s", std::strerror(info));
            return text;
        case kStreamReadPastEnd:
            return "cut short: a read went past the end of the file";
        case kStreamShortWrite:
            return "short write, or a string longer than 65535 bytes";
        case kStreamUnknownType:
            std::snprintf(text, sizeof text,
                          "damaged: type id %d, a count out of range, or a record where another "
                          "type belongs",
                          static_cast<int>(static_cast<uint16_t>(info)));
            return text;
        case kStreamUnregistered:
            std::snprintf(text, sizeof text, "record kind %d has no registered type",
                          static_cast<int>(info));
            return text;
        default:
            std::snprintf(text, sizeof text, "stream status %d", static_cast<int>(status));
            return text;
    }
}

bool LoadScript(std::string_view path, std::string_view message, ScriptContext& context,
                MessageBoxService& box, const ScriptPathMapper& map, const TypeRegistry& registry) {
    // The old script goes before the new one is tried, so a failed load leaves none; SourceDir
    // keeps its old value then.
    context.Script.reset();
    // Cut before mapping: the limit applies to the path as named, and the mapped path may be
    // longer.
    std::string cut = Bounded(path, kScriptPathMax);
    std::string local = map ? map(cut) : cut;
    ScriptReadResult result = ReadScriptFile(local, registry);
    // Ok is tested first because Script is none after a failed read.
    if (result.Ok() && ListsFilesOfNegativeSize(*result.Script)) {
        result.Status = kStreamUnknownType;  // damaged: a size out of range
        result.Info = 0;
    }
    if (!result.Ok()) {
        char caption[64];
        std::snprintf(caption, sizeof caption, "INSTALL I-O FAILURE (Code = %i)",
                      static_cast<int>(result.Status));
        box.Beep(MB_ICONHAND);
        box.Show(message, caption, MB_ICONHAND | MB_OK);
        return false;
    }
    context.Script = std::move(result.Script);
    context.SourceDir = std::move(result.SourceDir);
    return true;
}

Status WriteScript(ByteSink& sink, ScriptRoot& root, const ScriptString& sourceDir, Clock& clock,
                   const TypeRegistry& registry) {
    root.Version = kScriptVersion;
    root.Stamp = PackDosStamp(clock.Now());
    // AddToGroupSize adds to these while the files are written, so without the reset a second save
    // would count every file twice.
    root.RequiredSize = 0;
    root.OptionalSize = {0, 0, 0};
    ScriptIoContext io;
    io.SourceDir = sourceDir;
    // Lets ScriptFile::Write find the totals it has to add to.
    io.Root = &root;
    ObjectStream stream(sink, registry);
    stream.SetContext(&io);
    stream.WriteObject(&root);
    // Flushed before the state is tested, so an error met here is reported too.
    stream.Flush();
    if (stream.StreamState() != kStreamOk) {
        return Status::Failure(Status::Kind::kFailed, "",
                               DescribeStreamStatus(stream.StreamState(), stream.ErrorInfo()));
    }
    return Status::Ok();
}

Status WriteScriptBytes(ScriptRoot& root, const ScriptString& sourceDir, Clock& clock,
                        std::string* bytes, const TypeRegistry& registry) {
    MemorySink sink;
    // On failure `*bytes` keeps its old content.
    if (Status written = WriteScript(sink, root, sourceDir, clock, registry); !written) {
        return written;
    }
    *bytes = sink.Bytes();
    return Status::Ok();
}

Status SaveScript(const std::string& path, ScriptRoot& root, const ScriptString& sourceDir,
                  Clock& clock, const TypeRegistry& registry) {
    std::string bytes;
    // The script is complete in memory before a file is opened, so a failure here leaves the disk
    // untouched.
    if (Status written = WriteScriptBytes(root, sourceDir, clock, &bytes, registry); !written) {
        return written;
    }
    // Written beside the target, put on disk, then renamed over it: the old
    // file stays whole until the new one is complete.
    FileSystem* io = FileSystem::Default();
    std::string temp = path + ".tmp";
    std::unique_ptr<File> file;
    Status status = io->OpenLocked(temp, &file);
    if (!status) {
        // Returns without removing the temporary file, which may belong to the other writer.
        return status.About(temp).WithMessage(status.GetKind() == Status::Kind::kBusy
                                                  ? "in use by another writer"
                                                  : "cannot be created");
    }
    // Only after the lock is held; a longer leftover would otherwise keep its tail behind the new
    // script.
    status = file->Truncate(0);
    if (status) {
        status = file->WriteAt(0, bytes.data(), bytes.size());
    }
    if (status) {
        status = file->Sync();
    }
    // Closes the file before the rename, after a failed step as well.
    file.reset();
    if (status) {
        status = io->Rename(temp, path);
    }
    if (!status) {
        // The result is ignored, so the caller gets the failure that stopped the save.
        io->Remove(temp);
        return status.About(path).WithMessage("the script could not be written");
    }
    return Status::Ok();
}
