// A path together with its drive, directory, base name and extension. The
// parts are split on backslash, slash and a drive's colon; buffers hold Linux
// paths and whole names.
#pragma once

#include <cstddef>

#include "store/store_format.h"

class PathParts {
  public:
    char FullPath[kLinuxPathMax];
    char Drive[3];            // letter and colon, or ""
    char Dir[kLinuxPathMax];       // with its leading and trailing separator, or ""
    char BaseName[kNameMax];  // without the extension
    char Ext[kNameMax];       // with its dot, or ""

    explicit PathParts(const char* path = "");

    // FullPath := path; splits a non-empty path into the four parts, else
    // empties them. Returns the result, for a caller to copy if it keeps
    // it (most do not: it is some 8 KiB).
    const PathParts& Assign(const char* path);
    // Ext := ext, then FullPath := Drive + Dir + BaseName + Ext, adding the
    // colon, separator and dot where missing. "CDF" on /home/u/notes.txt
    // gives /home/u/notes.CDF.
    void SetExtension(const char* ext);
    // Copy the field into `out` (`capacity` bytes), cut to fit, terminated.
    void GetFullPath(char* out, size_t capacity) const;
    void GetBaseName(char* out, size_t capacity) const;
    // True when FullPath is "": the store's "no data file attached".
    bool IsEmpty() const { return FullPath[0] == '\0'; }
};
