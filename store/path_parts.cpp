/*
 * Splits a path into drive, directory, base name and extension in fixed buffers, and joins them
 * again when the extension changes. Assign fills FullPath and the parts from it; SetExtension
 * rebuilds FullPath from the parts alone, so it builds on an earlier Assign. Both scans run
 * backwards, so the last separator and the last dot decide.
 */
#include "store/path_parts.h"

#include <cstring>
#include <string_view>

#include "store/field_copy.h"

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// A part longer than width - 1 bytes is cut to leave room for the terminator; width must be at
// least 1.
void CopyPart(char* field, size_t width, std::string_view part) {
    size_t n = std::min(part.size(), width - 1);
    std::memcpy(field, part.data(), n);
    field[n] = '\0';
}

}  // namespace

PathParts::PathParts(const char* path) {
    Assign(path);
}

const PathParts& PathParts::Assign(const char* path) {
    CopyField(FullPath, sizeof(FullPath), path != nullptr ? path : "");
    Drive[0] = Dir[0] = BaseName[0] = Ext[0] = '\0';
    if (FullPath[0] == '\0') {
        return *this;
    }
    // Leading blanks stay in FullPath but reach no part, so a later SetExtension drops them.
    std::string_view p(FullPath);
    size_t skip = p.find_first_not_of(" \t");
    p = skip == std::string_view::npos ? std::string_view() : p.substr(skip);

    size_t drive_end = 0;
    if (p.size() >= 2 && p[1] == ':') {
        drive_end = 2;
        CopyPart(Drive, sizeof(Drive), p.substr(0, 2));
    }
    // The name starts after the last separator, else after the drive.
    size_t name_start = drive_end;
    for (size_t i = p.size(); i > drive_end; --i) {
        if (IsSeparator(p[i - 1])) {
            name_start = i;
            break;
        }
    }
    // The extension is the last dot with no separator or colon after it.
    size_t ext_start = p.size();
    for (size_t i = p.size(); i > 0; --i) {
        char c = p[i - 1];
        if (IsSeparator(c) || c == ':') {
            break;
        }
        if (c == '.') {
            ext_start = i - 1;
            break;
        }
    }
    if (ext_start < name_start) {
        ext_start = p.size();
    }
    // For "C:\VAULTS\NOTES.CDF" drive_end is 2, name_start 10 and ext_start 15, giving "\VAULTS\",
    // "NOTES" and ".CDF".
    CopyPart(Dir, sizeof(Dir), p.substr(drive_end, name_start - drive_end));
    CopyPart(BaseName, sizeof(BaseName), p.substr(name_start, ext_start - name_start));
    CopyPart(Ext, sizeof(Ext), p.substr(ext_start));
    return *this;
}

// A null or empty ext leaves the name with neither extension nor dot.
void PathParts::SetExtension(const char* ext) {
    CopyField(Ext, sizeof(Ext), ext != nullptr ? ext : "");
    FullPath[0] = '\0';
    if (Drive[0] != '\0') {
        AppendField(FullPath, sizeof(FullPath), std::string_view(Drive, 1));
        AppendField(FullPath, sizeof(FullPath), ":");
    }
    if (Dir[0] != '\0') {
        AppendField(FullPath, sizeof(FullPath), Dir);
        // A Dir split by Assign already ends in its own separator, so a path with slashes gains no
        // backslash here.
        if (!IsSeparator(Dir[std::strlen(Dir) - 1])) {
            AppendField(FullPath, sizeof(FullPath), "\\");
        }
    }
    AppendField(FullPath, sizeof(FullPath), BaseName);
    if (Ext[0] != '\0') {
        if (Ext[0] != '.') {
            AppendField(FullPath, sizeof(FullPath), ".");
        }
        AppendField(FullPath, sizeof(FullPath), Ext);
    }
}

void PathParts::GetFullPath(char* out, size_t capacity) const {
    CopyField(out, capacity, FullPath);
}

void PathParts::GetBaseName(char* out, size_t capacity) const {
    CopyField(out, capacity, BaseName);
}
