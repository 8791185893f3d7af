// One file to install (type id 102).
#pragma once

#include <cstdint>
#include <memory>

#include "script/object_stream.h"
#include "script/script_format.h"
#include "script/script_record.h"
#include "script/script_string.h"

class ScriptFile : public ScriptRecord {
  public:
    ScriptFile() = default;
    // Reads the body in file order.
    explicit ScriptFile(ObjectStream& stream);
    static std::unique_ptr<ScriptRecord> Read(ObjectStream& stream);

    RecordKind Kind() const override { return RecordKind::ScriptFile; }
    // Writes the body. When the stream's context holds the root being
    // written, adds Size to that root's size of Group (210 to RequiredSize,
    // 211 to 213 to OptionalSize[0..2]; other groups add nothing).
    void Write(ObjectStream& stream) const override;

    ScriptString SourceName;           // name on the distribution disk; list key
    ScriptString Description;          // shown while the file is copied; may be absent
    ScriptString DiskId;               // the disk that holds it; absent: never installed
    ScriptString SourceSubdir;         // below the source directory; may be absent
    int32_t Size = 0;                  // bytes of the installed file
    uint32_t Extra = 0;                // carried, not used
    int16_t Group = kGroupRequired;    // condition code 210 to 213
    int16_t DestKind = kDestKindBase;  // location code, base 310
    ScriptString DestSubdir;           // below the destination base; may be absent
};
