// Whether a condition code applies under the user's choice of optional
// groups.
#pragma once

#include <cstdint>

#include "script/script_root.h"

// True when `code` is `base` (required), or `base` + k for k = 1 to 3 and
// optional group k is chosen. Files and groups use base 210, program items
// base 710; any other code never applies.
bool IsChosen(const ScriptRoot& script, int16_t code, int16_t base);
