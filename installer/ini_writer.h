// Writing the script's INI entries into the profile files they name.
#pragma once

#include "installer/installer_services.h"
#include "script/script_ini_entry.h"

// Writes every entry of the script's IniEntries in list order. Always true:
// failures are not reported.
bool WriteIniEntries(InstallerServices& services);

// Writes `entry`: the file is IniFile below the base of IniFileKind (at
// most 79 bytes), the value Value below the base of ValueKind (at most 128
// bytes; every value is written as a path, an absent one as the directory
// with its trailing backslash). The file is the Linux file of that DOS path,
// changed as profile files are (other lines kept, replaced whole). Nothing
// is written for a file on no mapped drive, for an entry without a section
// or a key, or for one that cannot be stored as one line.
void WriteIniEntry(InstallerServices& services, const ScriptIniEntry& entry);
