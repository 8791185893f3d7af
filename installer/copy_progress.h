// What the copy's progress display keeps for the whole program: the
// percentage last drawn. It starts at 0 and is never reset, so a second
// copy in the same program draws nothing until it passes that figure.
#pragma once

#include <cstdint>

struct CopyProgress {
    int64_t LastPercent = 0;
};
