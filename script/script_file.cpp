/*
 * Converts a file record to and from its stream body, with the same field order on both sides.
 * Writing also updates the root's size totals through the stream's context.
 */
#include "script/script_file.h"

#include "script/script_root.h"

ScriptFile::ScriptFile(ObjectStream& stream)
    : SourceName(stream.ReadString()),
      Description(stream.ReadString()),
      DiskId(stream.ReadString()),
      SourceSubdir(stream.ReadString()),
      Size(stream.ReadInt32()),
      Extra(stream.ReadDword()),
      Group(stream.ReadInt16()),
      DestKind(stream.ReadInt16()),
      DestSubdir(stream.ReadString()) {}

std::unique_ptr<ScriptRecord> ScriptFile::Read(ObjectStream& stream) {
    return std::make_unique<ScriptFile>(stream);
}

void ScriptFile::Write(ObjectStream& stream) const {
    stream.WriteString(SourceName);
    stream.WriteString(Description);
    stream.WriteString(DiskId);
    stream.WriteString(SourceSubdir);
    stream.WriteInt32(Size);
    stream.WriteDword(Extra);
    stream.WriteInt16(Group);
    stream.WriteInt16(DestKind);
    stream.WriteString(DestSubdir);
    ScriptIoContext* context = stream.Context();
    // Without a root only the body is written. Each write under a root adds Size again, so
    // WriteScript zeroes the totals first.
    if (context != nullptr && context->Root != nullptr) {
        context->Root->AddToGroupSize(Group, Size);
    }
}
