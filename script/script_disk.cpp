/*
 * Reads and writes a disk record, DiskId before DiskPrompt on both sides, which is also their
 * declaration order.
 */
#include "script/script_disk.h"

ScriptDisk::ScriptDisk(ObjectStream& stream)
    : DiskId(stream.ReadString()), DiskPrompt(stream.ReadString()) {}

std::unique_ptr<ScriptRecord> ScriptDisk::Read(ObjectStream& stream) {
    return std::make_unique<ScriptDisk>(stream);
}

void ScriptDisk::Write(ObjectStream& stream) const {
    stream.WriteString(DiskId);
    stream.WriteString(DiskPrompt);
}
