// Constants of the install script INSTALL.INF; the format is described in
// docs/install-script.md.
#pragma once

#include <cstdint>

// Type ids, as they stand in the file. 107 is not used.
constexpr uint16_t kTypeScriptRoot = 100;
constexpr uint16_t kTypeScriptDisk = 101;
constexpr uint16_t kTypeScriptFile = 102;
constexpr uint16_t kTypeDiskList = 103;
constexpr uint16_t kTypeFileList = 104;
constexpr uint16_t kTypeGroupList = 105;
constexpr uint16_t kTypeProgramItemList = 106;
constexpr uint16_t kTypeScriptGroup = 108;
constexpr uint16_t kTypeScriptProgramItem = 109;
constexpr uint16_t kTypeScriptIniEntry = 110;
constexpr uint16_t kTypeIniEntryList = 111;

// The version every writer stores.
constexpr uint16_t kScriptVersion = 2;

// Conditions of files and groups (ScriptFile.Group, ScriptGroup.Condition)
// and of program items (ScriptProgramItem.Condition).
constexpr int16_t kGroupRequired = 210;  // 211 to 213: optional group 1 to 3
constexpr int16_t kItemRequired = 710;   // 711 to 713: optional group 1 to 3

// LocationKind: the base directory of a path.
enum LocationKind : int16_t {
    kLocationTarget = 0,
    kLocationWindows = 1,     // WindowsDir
    kLocationSystem = 2,      // SystemDir
    kLocationTargetRoot = 3,  // TargetRoot
    kLocationSource = 99,
};

// Bases of the location codes; a field holds its base plus the kind.
constexpr int16_t kDestKindBase = 310;            // ScriptFile.DestKind
constexpr int16_t kIniFileKindBase = 110;         // ScriptIniEntry.IniFileKind
constexpr int16_t kValueKindBase = 410;           // ScriptIniEntry.ValueKind
constexpr int16_t kFinishProgramKindBase = 116;   // ScriptRoot.FinishProgramKind
constexpr int16_t kFinishArgumentKindBase = 122;  // ScriptRoot.FinishArgumentKind
constexpr int16_t kCommandKindBase = 210;         // ScriptProgramItem.CommandKind
constexpr int16_t kArgumentKindBase = 250;        // ScriptProgramItem.ArgumentKind
constexpr int16_t kWorkDirKindBase = 310;         // ScriptProgramItem.WorkDirKind
constexpr int16_t kIconKindBase = 410;            // ScriptProgramItem.IconKind
// In a program item's fields, base + 3 passes the string on unchanged.
constexpr int16_t kItemKindUnchanged = 3;

// Finish modes (ScriptRoot.FinishMode).
constexpr int16_t kFinishQuit = 110;
constexpr int16_t kFinishRestartWindows = 111;
constexpr int16_t kFinishRestartComputer = 112;
constexpr int16_t kFinishRunProgram = 113;
