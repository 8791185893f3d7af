// A Program Manager item as the client sends it (ProgramItem), and the
// script's item with its location codes, argument and condition
// (ScriptProgramItem, type id 109).
#pragma once

#include <cstdint>
#include <memory>

#include "script/object_stream.h"
#include "script/script_format.h"
#include "script/script_record.h"
#include "script/script_string.h"

class ProgramItem : public ScriptRecord {
  public:
    ProgramItem() = default;
    // Reads the ProgramItem part of a body.
    explicit ProgramItem(ObjectStream& stream);

    // Replace a string and dispose the old one; an empty text leaves it absent.
    void SetCommandLine(std::string_view text) { CommandLine.Set(text); }
    void SetWorkDir(std::string_view text) { WorkDir.Set(text); }
    void SetIconFile(std::string_view text) { IconFile.Set(text); }

    ScriptString Name;         // list key; the title when Title is absent
    ScriptString Title;        // shown under the icon
    ScriptString CommandLine;  // the item's command line
    ScriptString WorkDir;      // working directory
    ScriptString IconFile;     // file that holds the icon
    int16_t X = 0;             // icon position; 0 = not given
    int16_t Y = 0;
    uint8_t IconIndex = 0;  // 0 = not given
    uint16_t HotKey = 0;    // 0 = none
    uint8_t Minimized = 0;  // nonzero: starts minimised

  protected:
    // Writes the ProgramItem part.
    void WriteBase(ObjectStream& stream) const;
};

class ScriptProgramItem : public ProgramItem {
  public:
    ScriptProgramItem() = default;
    // Reads the ProgramItem part, then the item's own fields.
    explicit ScriptProgramItem(ObjectStream& stream);
    static std::unique_ptr<ScriptRecord> Read(ObjectStream& stream);

    RecordKind Kind() const override { return RecordKind::ScriptProgramItem; }
    void Write(ObjectStream& stream) const override;

    void SetArgument(std::string_view text) { Argument.Set(text); }

    int16_t CommandKind = kCommandKindBase;  // base 210; 213 = unchanged
    int16_t ArgumentKind = 253;              // base 250; 253 = unchanged
    ScriptString Argument;                   // appended to the command line; may be absent
    int16_t WorkDirKind = kWorkDirKindBase;  // base 310; 313 = unchanged
    int16_t IconKind = 410;                  // base 410; 413 = unchanged
    int16_t Condition = 710;                 // 710 always, 711 to 713 optional group 1 to 3
};
