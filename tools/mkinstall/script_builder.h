// Turning a parsed manifest into an install script and distribution disks.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/status.h"
#include "script/type_registry.h"
#include "tools/mkinstall/manifest.h"
#include "tools/mkinstall/source_date.h"

// The registry mkinstall reads and writes scripts with (its own, so the
// program's registry stays free for others).
const TypeRegistry& MkinstallTypes();

// Fills m->Root's lists from the manifest's sections: lists marked sorted
// are ordered by key (stable, so equal keys keep the manifest's order, which
// dump reproduces from the stored order; not the insert's order) and,
// unless they allow duplicates, refuse two items with equal keys; others
// keep the manifest's order. *files receives the file entries in the
// order of the built FileList. A failure says "NAME:LINE: ...".
Status AssembleScript(Manifest* m, const std::string& name,
                      std::vector<const ManifestFile*>* files);

// mkinstall build: parses the manifest at `manifest_path`, takes the size of
// every file whose `from` names an existing file, writes those files (compressed
// unless the manifest says otherwise) under `out_dir`/DISK/SUBDIR/NAME, and
// the script as `out_dir`/INSTALL.INF; with an `installer` program, also the
// first disk's copy of the script and the program (StageFirstDisk). Refused:
// a name on the disk or as installed, or a subdirectory part, that is not a
// DOS 8.3 name; a group whose sizes add up past the script's signed 32-bit
// field. Warnings go to `warn`. Every file is written beside its place and
// all are put on disk with one sync of the output's file system, then
// renamed into place: a failure, and the output folder as it was, when
// anything is refused or cannot be written. A set `date` is the
// script's Stamp (in UTC) and the modification time of every file written
// and folder made; otherwise the Stamp is the local time.
Status BuildInstall(const std::string& manifest_path, const std::string& out_dir,
                    const std::string& installer, std::ostream& warn, const SourceDate& date);

// mkinstall dump: the manifest text of the script at `script_path`; a
// failure when the script cannot be loaded.
Status DumpInstall(const std::string& script_path, std::string* text);
