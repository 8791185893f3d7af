// Sorted list of ScriptIniEntry (type id 111), key the whole entry: IniFile,
// then Section, then Key, each compared with CompareNoCase.
#pragma once

#include "script/compare_no_case.h"
#include "script/script_ini_entry.h"
#include "script/sorted_list.h"

class IniEntryList : public SortedList<ScriptIniEntry, const ScriptIniEntry*> {
  public:
    explicit IniEntryList(int16_t limit = 10, int16_t delta = 5, bool duplicates = false)
        : SortedList(limit, delta, duplicates) {}
    explicit IniEntryList(ObjectStream& stream) : SortedList(0, 0, false) {
        ReadBody(stream, RecordKind::IniEntryList, RecordKind::ScriptIniEntry);
    }
    static std::unique_ptr<ScriptRecord> Read(ObjectStream& stream) {
        return std::make_unique<IniEntryList>(stream);
    }
    RecordKind Kind() const override { return RecordKind::IniEntryList; }

    // The list's order: negative, 0 or positive as `a` sorts before, with or
    // after `b`.
    static int CompareEntries(const ScriptIniEntry& a, const ScriptIniEntry& b) {
        int c = CompareNoCase(a.IniFile.View(), b.IniFile.View());
        if (c == 0) {
            c = CompareNoCase(a.Section.View(), b.Section.View());
        }
        if (c == 0) {
            c = CompareNoCase(a.Key.View(), b.Key.View());
        }
        return c;
    }

  protected:
    const ScriptIniEntry* KeyOf(const ScriptIniEntry& item) const override { return &item; }
    int Compare(const ScriptIniEntry* const& a, const ScriptIniEntry* const& b) const override {
        return CompareEntries(*a, *b);
    }
};
