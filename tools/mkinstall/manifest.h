// The manifest: the readable text from which mkinstall builds an install
// script, and into which it dumps one. docs/manifest.md describes it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "script/script_disk.h"
#include "script/script_file.h"
#include "script/script_group.h"
#include "script/script_ini_entry.h"
#include "script/script_root.h"
#include "script/script_string.h"

// How one list is stored: its capacity, growth step and duplicates byte,
// and whether the builder sorts its items (the writer's rule) or keeps them
// in the order the manifest lists them.
struct ListSettings {
    int16_t Limit = 10;
    int16_t Delta = 5;
    uint8_t Duplicates = 0;
    bool Sorted = true;
};

struct ManifestDisk {
    std::unique_ptr<ScriptDisk> Record = std::make_unique<ScriptDisk>();
    int Line = 0;
};

struct ManifestFile {
    std::unique_ptr<ScriptFile> Record = std::make_unique<ScriptFile>();
    std::string From;      // the real file (relative to the manifest); may be empty
    bool Compress = true;  // put it on the disk compressed
    int LastChar = -1;     // the character its compressed header records; -1: from From's name
    int Line = 0;
};

struct ManifestItem {
    std::unique_ptr<ScriptProgramItem> Record = std::make_unique<ScriptProgramItem>();
    int Line = 0;
};

struct ManifestGroup {
    std::unique_ptr<ScriptGroup> Record = std::make_unique<ScriptGroup>();
    ListSettings ItemList;
    std::vector<ManifestItem> Items;
    int Line = 0;
};

struct ManifestIni {
    std::unique_ptr<ScriptIniEntry> Record = std::make_unique<ScriptIniEntry>();
    int Line = 0;
};

// A parsed manifest. Root holds the setup fields; its lists stay empty until
// AssembleScript (script_builder.h) fills them from the sections below.
struct Manifest {
    std::unique_ptr<ScriptRoot> Root = std::make_unique<ScriptRoot>();
    ScriptString SourceDir;
    ListSettings DiskList;
    ListSettings FileList;
    ListSettings GroupList;
    ListSettings IniList;
    std::vector<ManifestDisk> Disks;
    std::vector<ManifestFile> Files;
    std::vector<ManifestGroup> Groups;
    std::vector<ManifestIni> IniEntries;
};

// Parses manifest text; a UTF-8 byte-order mark at its start is skipped.
// `name` names the manifest in messages. The first error is a failure whose
// message is "NAME:LINE: what is wrong".
Status ParseManifest(std::string_view text, const std::string& name, Manifest* out);

// The manifest text of a loaded script, naming every field of every record
// in stored order; building it gives back the same script except Stamp and
// the recomputed sizes.
std::string FormatManifest(const ScriptRoot& root, const ScriptString& source_dir);
