// The installer's start-up checks.
#pragma once

#include <cstdint>

#include "platform/dialogs/message_box.h"

constexpr uint32_t WF_PMODE = 0x0001;
// What this platform answers for the system's mode flags: protected mode.
constexpr uint32_t kWinFlags = WF_PMODE;

// True when `winFlags` has WF_PMODE; otherwise shows the "ERROR" box (no
// owner) and answers false: the program then ends with code 0.
bool CheckProtectedMode(uint32_t winFlags, MessageBoxService& boxes);
