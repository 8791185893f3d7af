// Helpers shared by the install script tests: the registered types, a
// little-endian byte builder for hand-made fixtures, and sample records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "script/script_root.h"
#include "script/script_types.h"
#include "script/type_registry.h"

// The program's registry with the script types, registered on first use.
inline const TypeRegistry& ScriptTypes() {
    static const bool registered = [] {
        RegisterScriptTypes();
        return true;
    }();
    (void)registered;
    return Registry();
}

// Builds fixture bytes field by field.
class Bytes {
  public:
    Bytes& B(uint8_t v) {
        s_.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& W(uint16_t v) {
        return B(static_cast<uint8_t>(v & 0xFF)).B(static_cast<uint8_t>(v >> 8));
    }
    Bytes& D(uint32_t v) {
        return W(static_cast<uint16_t>(v & 0xFFFF)).W(static_cast<uint16_t>(v >> 16));
    }
    Bytes& S(std::string_view text) {
        W(static_cast<uint16_t>(text.size()));
        s_.append(text);
        return *this;
    }
    // A list body: count, limit, delta; the items follow separately.
    Bytes& List(int16_t count, int16_t limit, int16_t delta) {
        return W(static_cast<uint16_t>(count))
            .W(static_cast<uint16_t>(limit))
            .W(static_cast<uint16_t>(delta));
    }
    Bytes& EmptyList(uint16_t typeId) { return W(typeId).List(0, 0, 0).B(0); }
    Bytes& Raw(std::string_view raw) {
        s_.append(raw);
        return *this;
    }
    const std::string& str() const { return s_; }

  private:
    std::string s_;
};

// The root body after the four lists: every string absent, every number 0.
inline Bytes& RootTail(Bytes& b) {
    for (int i = 0; i < 5; ++i) {
        b.S("");
    }
    b.W(110).S("").S("").W(116).W(122).B(0);  // finish fields, AskGroupName
    b.S("").S("");                            // TargetDir, SourceDir
    b.D(0).W(0).D(0).D(0).D(0);               // sizes and OptionalGroupCount
    b.S("").S("").S("");                      // OptionalText
    return b;
}

// A whole script with four empty lists, made by hand.
inline std::string MinimalScriptBytes() {
    Bytes b;
    b.W(100).W(2).D(0).B(0);
    b.EmptyList(103).EmptyList(104).EmptyList(105).EmptyList(111);
    return RootTail(b).str();
}

// A root that uses every record type and every field, for round trips.
inline std::unique_ptr<ScriptRoot> SampleRoot() {
    auto root = std::make_unique<ScriptRoot>();
    root->HeaderByte = 7;
    root->BannerTitle = "Sample Product";
    root->MessageCaption = "Sample Setup";
    root->ProductName = "Sample";
    root->BannerFooter = "Footer text";
    root->ReadMeText = "Read me\r\nfirst";
    root->TargetDir = "C:\\SAMPLE";
    root->OptionalGroupCount = 2;
    root->OptionalText = {ScriptString("Help files"), ScriptString("Samples"), ScriptString()};
    root->FinishMode = 113;
    root->FinishProgram = "SAMPLE.EXE";
    root->FinishArgument = "README.TXT";
    root->FinishProgramKind = 116;
    root->FinishArgumentKind = 125;
    root->AskGroupName = 1;

    root->Disks.Insert(std::make_unique<ScriptDisk>("DISK2", "Disk 2"));
    root->Disks.Insert(std::make_unique<ScriptDisk>("DISK1", "Disk 1"));

    struct FileCase {
        const char* name;
        int32_t size;
        int16_t group;
    };
    for (const FileCase& c : {FileCase{"SAMPLE.EX_", 1000, 210}, FileCase{"HELP.HL_", 300, 211},
                              FileCase{"DEMO.DA_", 40, 212}, FileCase{"ODD.DA_", 5, 214}}) {
        auto f = std::make_unique<ScriptFile>();
        f->SourceName = c.name;
        f->Description = std::string("Copying ") + c.name;
        f->DiskId = "DISK1";
        f->SourceSubdir = "BIN";
        f->Size = c.size;
        f->Extra = 0xDEADBEEF;
        f->Group = c.group;
        f->DestKind = 310;
        f->DestSubdir = "DATA";
        root->Files.Insert(std::move(f));
    }

    auto group = std::make_unique<ScriptGroup>();
    group->Name = "Sample Group";
    group->GroupFile = "SAMPLE.GRP";
    group->ShowCode = 202;
    group->Condition = 210;
    auto item = std::make_unique<ScriptProgramItem>();
    item->Name = "Sample";
    item->Title = "Sample Program";
    item->CommandLine = "SAMPLE.EXE";
    item->WorkDir = "WORK";
    item->IconFile = "SAMPLE.ICO";
    item->X = -3;
    item->Y = 40;
    item->IconIndex = 2;
    item->HotKey = 0x8123;
    item->Minimized = 1;
    item->CommandKind = 210;
    item->ArgumentKind = 250;
    item->Argument = "README.TXT";
    item->WorkDirKind = 310;
    item->IconKind = 413;
    item->Condition = 711;
    group->Items.Insert(std::move(item));
    root->Groups.Insert(std::move(group));

    auto entry = std::make_unique<ScriptIniEntry>();
    entry->IniFile = "WIN.INI";
    entry->Section = "Sample";
    entry->Key = "Path";
    entry->Value = "SAMPLE.EXE";
    entry->IniFileKind = 111;
    entry->ValueKind = 410;
    root->IniEntries.Insert(std::move(entry));
    return root;
}
