// One entry of the subject index: an item's subject and type name and where
// its record starts in the data file.
#pragma once

#include <cstdint>

#include "store/store_format.h"

struct IndexEntry {
    char Subject[kSubjectWidth] = {};
    char TypeName[kTypeNameWidth] = {};
    int32_t Offset = 0;

    // Copies cut to the field's width and always terminated.
    void SetSubject(const char* subject);
    void SetTypeName(const char* type_name);
};
