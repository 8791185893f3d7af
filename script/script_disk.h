// One distribution disk (type id 101).
#pragma once

#include <memory>

#include "script/object_stream.h"
#include "script/script_record.h"
#include "script/script_string.h"

class ScriptDisk : public ScriptRecord {
  public:
    ScriptDisk() = default;
    ScriptDisk(ScriptString diskId, ScriptString diskPrompt)
        : DiskId(std::move(diskId)), DiskPrompt(std::move(diskPrompt)) {}
    // Reads the body: DiskId, DiskPrompt.
    explicit ScriptDisk(ObjectStream& stream);
    static std::unique_ptr<ScriptRecord> Read(ObjectStream& stream);

    RecordKind Kind() const override { return RecordKind::ScriptDisk; }
    void Write(ObjectStream& stream) const override;

    ScriptString DiskId;      // every ScriptFile names its disk by this (CompareNoCase)
    ScriptString DiskPrompt;  // names the disk in the insert-disk dialog
};
