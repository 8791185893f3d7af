// One Program Manager group (type id 108).
#pragma once

#include <cstdint>
#include <memory>

#include "script/object_stream.h"
#include "script/program_item_list.h"
#include "script/script_format.h"
#include "script/script_record.h"
#include "script/script_string.h"

class ScriptGroup : public ScriptRecord {
  public:
    ScriptGroup() = default;
    // Reads the body: Name, GroupFile, ShowCode, Condition, Items.
    explicit ScriptGroup(ObjectStream& stream);
    static std::unique_ptr<ScriptRecord> Read(ObjectStream& stream);

    RecordKind Kind() const override { return RecordKind::ScriptGroup; }
    void Write(ObjectStream& stream) const override;

    ScriptString Name;                   // list key; set with SetGroupName when renamed
    ScriptString GroupFile;              // second argument of CreateGroup; may be absent
    ProgramItemList Items;               // the group's program items
    int16_t ShowCode = 201;              // 201 to 203: ShowGroup command 1 to 3
    int16_t Condition = kGroupRequired;  // 210 always, 211 to 213 optional group 1 to 3
};
