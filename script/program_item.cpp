/*
 * Reads and writes a program item in two layers with one fixed field order. The base constructor
 * takes its fields first and the derived one goes on where it stopped; WriteBase and Write mirror
 * that, so a field moved on one side must move on the other.
 */
#include "script/program_item.h"

// Members are initialised in the order the header declares them, whatever the order written here,
// so reordering the declarations changes what each field reads.
ProgramItem::ProgramItem(ObjectStream& stream)
    : Name(stream.ReadString()),
      Title(stream.ReadString()),
      CommandLine(stream.ReadString()),
      WorkDir(stream.ReadString()),
      IconFile(stream.ReadString()),
      X(stream.ReadInt16()),
      Y(stream.ReadInt16()),
      IconIndex(stream.ReadByte()),
      HotKey(stream.ReadWord()),
      Minimized(stream.ReadByte()) {}

void ProgramItem::WriteBase(ObjectStream& stream) const {
    stream.WriteString(Name);
    stream.WriteString(Title);
    stream.WriteString(CommandLine);
    stream.WriteString(WorkDir);
    stream.WriteString(IconFile);
    stream.WriteInt16(X);
    stream.WriteInt16(Y);
    stream.WriteByte(IconIndex);
    stream.WriteWord(HotKey);
    stream.WriteByte(Minimized);
}

ScriptProgramItem::ScriptProgramItem(ObjectStream& stream)
    : ProgramItem(stream),
      CommandKind(stream.ReadInt16()),
      ArgumentKind(stream.ReadInt16()),
      Argument(stream.ReadString()),
      WorkDirKind(stream.ReadInt16()),
      IconKind(stream.ReadInt16()),
      Condition(stream.ReadInt16()) {}

std::unique_ptr<ScriptRecord> ScriptProgramItem::Read(ObjectStream& stream) {
    return std::make_unique<ScriptProgramItem>(stream);
}

void ScriptProgramItem::Write(ObjectStream& stream) const {
    WriteBase(stream);
    stream.WriteInt16(CommandKind);
    stream.WriteInt16(ArgumentKind);
    stream.WriteString(Argument);
    stream.WriteInt16(WorkDirKind);
    stream.WriteInt16(IconKind);
    stream.WriteInt16(Condition);
}
