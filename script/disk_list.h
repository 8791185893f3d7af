// Sorted list of ScriptDisk (type id 103), key DiskId.
#pragma once

#include <string_view>

#include "script/compare_no_case.h"
#include "script/script_disk.h"
#include "script/sorted_list.h"

// Orders disk records by id without regard to ASCII case. The list starts empty or is read from a
// stream, where Read wraps the stream constructor to hand the result out as a ScriptRecord.
class DiskList : public SortedList<ScriptDisk, std::string_view> {
  public:
    explicit DiskList(int16_t limit = 10, int16_t delta = 5, bool duplicates = false)
        : SortedList(limit, delta, duplicates) {}
    explicit DiskList(ObjectStream& stream) : SortedList(0, 0, false) {
        ReadBody(stream, RecordKind::DiskList, RecordKind::ScriptDisk);
    }
    static std::unique_ptr<ScriptRecord> Read(ObjectStream& stream) {
        return std::make_unique<DiskList>(stream);
    }
    RecordKind Kind() const override { return RecordKind::DiskList; }

  protected:
    // The key views the item's own text, so changing DiskId of a listed item can break the order.
    std::string_view KeyOf(const ScriptDisk& item) const override { return item.DiskId.View(); }
    int Compare(const std::string_view& a, const std::string_view& b) const override {
        return CompareNoCase(a, b);
    }
};
