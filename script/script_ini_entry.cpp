/*
 * Reads and writes an INI entry, the four strings before the two location codes. The constructor
 * reads in the header's declaration order, so that order has to match Write.
 */
#include "script/script_ini_entry.h"

ScriptIniEntry::ScriptIniEntry(ObjectStream& stream)
    : IniFile(stream.ReadString()),
      Section(stream.ReadString()),
      Key(stream.ReadString()),
      Value(stream.ReadString()),
      IniFileKind(stream.ReadInt16()),
      ValueKind(stream.ReadInt16()) {}

std::unique_ptr<ScriptRecord> ScriptIniEntry::Read(ObjectStream& stream) {
    return std::make_unique<ScriptIniEntry>(stream);
}

void ScriptIniEntry::Write(ObjectStream& stream) const {
    stream.WriteString(IniFile);
    stream.WriteString(Section);
    stream.WriteString(Key);
    stream.WriteString(Value);
    stream.WriteInt16(IniFileKind);
    stream.WriteInt16(ValueKind);
}
