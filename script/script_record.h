// The base of every record that an object stream reads and writes.
#pragma once

#include <cstdint>

class ObjectStream;

// The in-memory kinds of record. Each value is the type id that the install
// script gives the kind (see script/script_format.h); the registry maps
// kinds and type ids both ways.
enum class RecordKind : uint16_t {
    ScriptRoot = 100,
    ScriptDisk = 101,
    ScriptFile = 102,
    DiskList = 103,
    FileList = 104,
    GroupList = 105,
    ProgramItemList = 106,
    ScriptGroup = 108,
    ScriptProgramItem = 109,
    ScriptIniEntry = 110,
    IniEntryList = 111,
};

// A record owns every string and list it holds; disposing it disposes them.
class ScriptRecord {
  public:
    virtual ~ScriptRecord() = default;
    virtual RecordKind Kind() const = 0;
    // Writes the record's body, field by field (the caller has written the
    // type id). May update what the stream's writer context tracks.
    virtual void Write(ObjectStream& stream) const = 0;
};
