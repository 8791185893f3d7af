// Registration of the install script's eleven record types.
#pragma once

#include "script/type_registry.h"

// Registers the script's record types in `registry`, in the order 110, 111,
// 102, 104, 101, 103, 109, 106, 108, 105, 100. Once per registry: a second
// call is a programming error and ends the program.
void RegisterScriptTypes(TypeRegistry& registry);
// The same on the program's registry; called once at start-up.
void RegisterScriptTypes();
