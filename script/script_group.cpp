/*
 * Reads and writes a group, its nested item list last.
 */
#include "script/script_group.h"

ScriptGroup::ScriptGroup(ObjectStream& stream)
    : Name(stream.ReadString()),
      GroupFile(stream.ReadString()),
      ShowCode(stream.ReadInt16()),
      Condition(stream.ReadInt16()) {
    // Items is declared before ShowCode, so an initialiser for it would read the list too early.
    // When no list comes back, Items stays empty.
    if (auto items = stream.ReadObjectOf<ProgramItemList>(RecordKind::ProgramItemList)) {
        Items = std::move(*items);
    }
}

std::unique_ptr<ScriptRecord> ScriptGroup::Read(ObjectStream& stream) {
    return std::make_unique<ScriptGroup>(stream);
}

void ScriptGroup::Write(ObjectStream& stream) const {
    stream.WriteString(Name);
    stream.WriteString(GroupFile);
    stream.WriteInt16(ShowCode);
    stream.WriteInt16(Condition);
    stream.WriteObject(&Items);
}
