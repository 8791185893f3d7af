// The drive map of this user's environment as a DosPathMapper, for the
// window and the command line alike, so a DOS path names the same file in
// both.
#pragma once

#include "store/store_commands.h"

// Maps absolute DOS paths over DriveMap::DevicesFromEnvironment(), read
// when this is called; "" for a path that does not parse or whose drive
// maps nothing.
DosPathMapper EnvironmentDosPathMapper();
