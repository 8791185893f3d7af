/*
 * Tests a condition code against the options chosen: with base 210, code 212 reads
 * OptionalChosen[1].
 */
#include "installer/is_chosen.h"

bool IsChosen(const ScriptRoot& script, int16_t code, int16_t base) {
    const int k = code - base;
    if (k == 0) {
        return true;
    }
    return k >= 1 && k <= 3 && script.OptionalChosen[static_cast<size_t>(k - 1)] == 1;
}
