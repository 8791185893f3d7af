// Sorted list of ScriptFile (type id 104), key SourceName.
#pragma once

#include <string_view>

#include "script/compare_no_case.h"
#include "script/script_file.h"
#include "script/sorted_list.h"

// Orders file records by source name without regard to ASCII case, starting empty or filled from a
// stream through ReadBody.
class FileList : public SortedList<ScriptFile, std::string_view> {
  public:
    explicit FileList(int16_t limit = 10, int16_t delta = 5, bool duplicates = false)
        : SortedList(limit, delta, duplicates) {}
    explicit FileList(ObjectStream& stream) : SortedList(0, 0, false) {
        // Called in this constructor's body, not in the base's, so that virtual calls already
        // reach this class's KeyOf, Compare and Kind.
        ReadBody(stream, RecordKind::FileList, RecordKind::ScriptFile);
    }
    static std::unique_ptr<ScriptRecord> Read(ObjectStream& stream) {
        return std::make_unique<FileList>(stream);
    }
    RecordKind Kind() const override { return RecordKind::FileList; }

  protected:
    std::string_view KeyOf(const ScriptFile& item) const override { return item.SourceName.View(); }
    int Compare(const std::string_view& a, const std::string_view& b) const override {
        return CompareNoCase(a, b);
    }
};
