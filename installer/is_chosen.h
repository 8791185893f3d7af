// Whether a condition code of the script is to be installed.
#pragma once

#include <cstdint>

#include "script/script_root.h"

// True when `code` is `base` (required), or `base` + k for k = 1 to 3 and
// optional group k was chosen (OptionalChosen[k - 1] is 1). Files and groups
// use base 210, program items 710.
bool IsChosen(const ScriptRoot& script, int16_t code, int16_t base);
