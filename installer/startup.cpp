/*
 * Tests one bit of the mode flags and ignores whatever else is set.
 */
#include "installer/startup.h"

bool CheckProtectedMode(uint32_t winFlags, MessageBoxService& boxes) {
    if ((winFlags & WF_PMODE) != 0) {
        return true;
    }
    boxes.Show(nullptr, "This program must run in Protected mode.", "ERROR", MB_ICONSTOP);
    return false;
}
