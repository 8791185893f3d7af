// One INI entry to write (type id 110).
#pragma once

#include <cstdint>
#include <memory>

#include "script/object_stream.h"
#include "script/script_record.h"
#include "script/script_string.h"

class ScriptIniEntry : public ScriptRecord {
  public:
    ScriptIniEntry() = default;
    // Reads the body: IniFile, Section, Key, Value, IniFileKind, ValueKind.
    explicit ScriptIniEntry(ObjectStream& stream);
    static std::unique_ptr<ScriptRecord> Read(ObjectStream& stream);

    RecordKind Kind() const override { return RecordKind::ScriptIniEntry; }
    void Write(ObjectStream& stream) const override;

    ScriptString IniFile;  // name of the INI file
    ScriptString Section;
    ScriptString Key;
    ScriptString Value;         // always written as a path
    int16_t IniFileKind = 111;  // location code, base 110
    int16_t ValueKind = 410;    // location code, base 410
};
