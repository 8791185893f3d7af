// The whole install script (type id 100), and the script-level state that
// its readers and writers share.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/clock.h"
#include "script/disk_list.h"
#include "script/file_list.h"
#include "script/group_list.h"
#include "script/ini_entry_list.h"
#include "script/object_stream.h"
#include "script/script_record.h"
#include "script/script_string.h"

class ScriptRoot;

// State beside a stream while a script is read or written.
struct ScriptIoContext {
    // Reading: receives the script's source directory. Writing: the value
    // written in the root body.
    ScriptString SourceDir;
    // Writing: the root whose group sizes the file writers add to; nullptr
    // leaves every size as held.
    ScriptRoot* Root = nullptr;
};

class ScriptRoot : public ScriptRecord {
  public:
    ScriptRoot() = default;
    // Reads the body in file order; the source directory goes into the
    // stream context's SourceDir. Then every OptionalChosen is 1 and
    // TotalSize is RequiredSize; nothing else is checked or derived.
    explicit ScriptRoot(ObjectStream& stream);
    static std::unique_ptr<ScriptRecord> Read(ObjectStream& stream);

    RecordKind Kind() const override { return RecordKind::ScriptRoot; }
    // Writes the body in file order, as the fields are held, the source
    // directory from the stream context. WriteScript (script_io.h) sets
    // Version, Stamp and the recomputed sizes around this.
    void Write(ObjectStream& stream) const override;

    // Adds `size` to the size of condition `group` (210 RequiredSize, 211 to
    // 213 OptionalSize[0..2]; any other adds nothing).
    void AddToGroupSize(int16_t group, int32_t size);

    uint16_t Version = 0;
    uint32_t Stamp = 0;  // DOS date (high 16 bits) and time (low 16 bits)
    uint8_t HeaderByte = 0;
    GroupList Groups;
    DiskList Disks;
    FileList Files;
    IniEntryList IniEntries;
    ScriptString BannerTitle;
    ScriptString MessageCaption;
    ScriptString ProductName;
    ScriptString BannerFooter;
    ScriptString ReadMeText;  // absent: no read-me dialog
    ScriptString TargetDir;   // default target; replaced by the confirmed one
    int32_t RequiredSize = 0;
    int16_t OptionalGroupCount = 0;  // 0 to 3
    std::array<int32_t, 3> OptionalSize{};
    std::array<ScriptString, 3> OptionalText;
    int16_t FinishMode = 110;  // 110 quit .. 113 run a program
    ScriptString FinishProgram;
    ScriptString FinishArgument;
    int16_t FinishProgramKind = 116;   // base 116
    int16_t FinishArgumentKind = 122;  // base 122
    uint8_t AskGroupName = 0;
    // Run time only, not stored.
    std::array<uint8_t, 3> OptionalChosen{1, 1, 1};
    int32_t TotalSize = 0;
};

// `t` in the DOS packed form: high 16 bits (year - 1980) * 512 + month * 32
// + day, low 16 bits hour * 2048 + minute * 32 + second / 2. Years outside
// 1980 to 2107 are clamped to that range.
uint32_t PackDosStamp(const LocalTime& t);
