/*
 * Ties each record type of the install script to its type id and to the static Read function that
 * builds it. The table is handed row by row to a registry, which must be complete before a script
 * is read.
 */
#include "script/script_types.h"

#include "script/disk_list.h"
#include "script/file_list.h"
#include "script/group_list.h"
#include "script/ini_entry_list.h"
#include "script/program_item_list.h"
#include "script/script_format.h"
#include "script/script_root.h"

void RegisterScriptTypes(TypeRegistry& registry) {
    // Lookups go by id or by kind, and both are unique, so the order of the rows shows only in
    // Entries().
    const RegistryEntry entries[] = {
        {kTypeScriptIniEntry, RecordKind::ScriptIniEntry, &ScriptIniEntry::Read},
        {kTypeIniEntryList, RecordKind::IniEntryList, &IniEntryList::Read},
        {kTypeScriptFile, RecordKind::ScriptFile, &ScriptFile::Read},
        {kTypeFileList, RecordKind::FileList, &FileList::Read},
        {kTypeScriptDisk, RecordKind::ScriptDisk, &ScriptDisk::Read},
        {kTypeDiskList, RecordKind::DiskList, &DiskList::Read},
        {kTypeScriptProgramItem, RecordKind::ScriptProgramItem, &ScriptProgramItem::Read},
        {kTypeProgramItemList, RecordKind::ProgramItemList, &ProgramItemList::Read},
        {kTypeScriptGroup, RecordKind::ScriptGroup, &ScriptGroup::Read},
        {kTypeGroupList, RecordKind::GroupList, &GroupList::Read},
        {kTypeScriptRoot, RecordKind::ScriptRoot, &ScriptRoot::Read},
    };
    // On a second call the very first row already meets its own id, and Register ends the program
    // there.
    for (const RegistryEntry& e : entries) {
        registry.Register(e);
    }
}

void RegisterScriptTypes() {
    RegisterScriptTypes(Registry());
}
