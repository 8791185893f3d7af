// Sorted list of ScriptProgramItem (type id 106), key Name.
#pragma once

#include <string_view>

#include "script/compare_no_case.h"
#include "script/program_item.h"
#include "script/sorted_list.h"

// Keeps program items ordered by name without regard to case, by giving SortedList its key and its
// comparison.
class ProgramItemList : public SortedList<ScriptProgramItem, std::string_view> {
  public:
    explicit ProgramItemList(int16_t limit = 10, int16_t delta = 5, bool duplicates = false)
        : SortedList(limit, delta, duplicates) {}
    explicit ProgramItemList(ObjectStream& stream) : SortedList(0, 0, false) {
        // Runs in the constructor body, where virtual calls already reach this class's KeyOf and
        // Compare; during the base constructor they would not.
        ReadBody(stream, RecordKind::ProgramItemList, RecordKind::ScriptProgramItem);
    }
    static std::unique_ptr<ScriptRecord> Read(ObjectStream& stream) {
        return std::make_unique<ProgramItemList>(stream);
    }
    RecordKind Kind() const override { return RecordKind::ProgramItemList; }

  protected:
    std::string_view KeyOf(const ScriptProgramItem& item) const override {
        return item.Name.View();
    }
    // "Setup" and "SETUP" are therefore the same key.
    int Compare(const std::string_view& a, const std::string_view& b) const override {
        return CompareNoCase(a, b);
    }
};
