// LoadScript's path mapper over the drive map.
#pragma once

#include "platform/dos/dos_environment.h"
#include "script/script_io.h"

// A path that begins with a drive letter and a colon ("A:\INSTALL.INF") is
// a DOS path and maps through `dos` ("" when its drive maps nothing); any
// other path is a path of this machine, given by the user on the command
// line, and is used as it is. `dos` must outlive the mapper.
ScriptPathMapper DriveMapScriptPaths(const DosEnvironment& dos);
