// Reading and writing whole install scripts, and the installer's LoadScript
// with its failure report.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/dialogs/message_box.h"
#include "platform/status.h"
#include "script/byte_channel.h"
#include "script/script_root.h"
#include "script/type_registry.h"

struct ScriptContext;

// What one read of a script gave.
struct ScriptReadResult {
    std::unique_ptr<ScriptRoot> Script;  // none unless Status is 0
    ScriptString SourceDir;              // the source directory stored in the root body
    int16_t Status = 0;                  // StreamStatus of the read
    int16_t Info = 0;                    // its error info
    bool Ok() const { return Status == 0; }
};

// Reads one object, which must be a ScriptRoot, from `source`; bytes after
// it are not looked at. On any stream error (or an object of another type:
// kStreamUnknownType) the record read so far is dropped.
ScriptReadResult ReadScript(ByteSource& source, const TypeRegistry& registry = Registry());
ScriptReadResult ReadScriptBytes(std::string_view bytes, const TypeRegistry& registry = Registry());
// Opens `path` (of this machine) read-only; kStreamOpenError with the
// system's error code when it cannot be opened.
ScriptReadResult ReadScriptFile(const std::string& path, const TypeRegistry& registry = Registry());

// A short English description of a status, for tools ("cut short", ...).
std::string DescribeStreamStatus(int16_t status, int16_t info);

// Maps the path that the installer names its script by to a path of this
// machine (a DOS path through the drive map, say). Empty: used as it is.
using ScriptPathMapper = std::function<std::string(std::string_view)>;

// The installer's load: cuts `path` to at most 79 bytes (on a character
// boundary), maps it, and reads the script. On success the root goes into
// `context.Script` and its source directory into `context.SourceDir`, and
// true is answered. On failure `context.Script` is none, `box` beeps with
// MB_ICONHAND and shows `message` with the stop sign and OK under the
// caption "INSTALL I-O FAILURE (Code = <status>)", and false is answered.
// A script that lists files for a group whose stored size is negative (a
// total that wrapped past 2 GiB) is refused as damaged, status -5.
bool LoadScript(std::string_view path, std::string_view message, ScriptContext& context,
                MessageBoxService& box, const ScriptPathMapper& map = {},
                const TypeRegistry& registry = Registry());

// Writes `root` as a whole script: sets Version to 2 and Stamp to `clock`'s
// local time, sets RequiredSize and OptionalSize to the sums of the Size of
// every file in its group, and writes type id 100 and the body with
// `sourceDir` as the source directory. A failure, its message the stream's
// status described, when the stream fails (a string above 65535 bytes
// counts as a short write).
Status WriteScript(ByteSink& sink, ScriptRoot& root, const ScriptString& sourceDir, Clock& clock,
                   const TypeRegistry& registry = Registry());
// The same into `*bytes`.
Status WriteScriptBytes(ScriptRoot& root, const ScriptString& sourceDir, Clock& clock,
                        std::string* bytes, const TypeRegistry& registry = Registry());
// The same into the file `path` (of this machine): the script is written to
// a temporary file beside it and renamed over it, so an old file is replaced
// whole or not at all. A failure is about the temporary file ("in use by
// another writer", "cannot be created") or about `path` ("the script could
// not be written").
Status SaveScript(const std::string& path, ScriptRoot& root, const ScriptString& sourceDir,
                  Clock& clock, const TypeRegistry& registry = Registry());
