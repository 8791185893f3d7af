// Sorted list of ScriptGroup (type id 105), key Name.
#pragma once

#include <string_view>

#include "script/compare_no_case.h"
#include "script/script_group.h"
#include "script/sorted_list.h"

// Orders group records by name, starting empty or filled from a stream; Read gives the stream form
// as a plain ScriptRecord.
class GroupList : public SortedList<ScriptGroup, std::string_view> {
  public:
    explicit GroupList(int16_t limit = 10, int16_t delta = 5, bool duplicates = false)
        : SortedList(limit, delta, duplicates) {}
    explicit GroupList(ObjectStream& stream) : SortedList(0, 0, false) {
        ReadBody(stream, RecordKind::GroupList, RecordKind::ScriptGroup);
    }
    static std::unique_ptr<ScriptRecord> Read(ObjectStream& stream) {
        return std::make_unique<GroupList>(stream);
    }
    RecordKind Kind() const override { return RecordKind::GroupList; }

  protected:
    std::string_view KeyOf(const ScriptGroup& item) const override { return item.Name.View(); }
    int Compare(const std::string_view& a, const std::string_view& b) const override {
        // Names that differ only in the case of A to Z compare equal, so "Main" and "MAIN" are the
        // same key.
        return CompareNoCase(a, b);
    }
};
