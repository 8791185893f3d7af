/*
 * Converts between a file's name and its compressed name, touching only the end of the last path
 * component. The byte SzddCompressedName puts in *missing is what SzddExpandedName takes to undo
 * it: "setup.exe" gives "setup.ex_" and 'e'.
 */
#include "platform/szdd/szdd_name.h"

namespace {

size_t BaseStart(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    // A path ending in a separator gives path.size(), which both callers test as an empty last
    // component.
    return slash == std::string::npos ? 0 : slash + 1;
}

bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

}  // namespace

std::string SzddExpandedName(const std::string& path, bool compressed, uint8_t missing) {
    size_t base = BaseStart(path);
    if (!compressed || path.size() == base || path.back() != '_') {
        return path;
    }
    std::string result = path;
    if (missing == 0) {
        result.pop_back();
        return result;
    }
    if (missing == '/' || missing == '\\' || missing == ':' || missing < 0x20 || missing == 0x7F) {
        return path;  // never let a header add a path separator or a control character
    }
    char c = static_cast<char>(missing);
    // The neighbour must lie in the last component, so "a/_" keeps the case of `missing`;
    // "SETUP.EX_" with 'e' gives "SETUP.EXE".
    if (result.size() - base >= 2) {
        char before = result[result.size() - 2];
        if (IsLower(before) && IsUpper(c)) {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (IsUpper(before) && IsLower(c)) {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    result.back() = c;
    return result;
}

std::string SzddCompressedName(const std::string& path, uint8_t* missing) {
    size_t base = BaseStart(path);
    std::string result = path;
    *missing = 0;
    if (result.size() == base) {
        result.push_back('_');
        return result;
    }
    auto last = static_cast<uint8_t>(result.back());
    if (last >= 0x80) {
        result.push_back('_');
        return result;
    }
    *missing = last;
    result.back() = '_';
    return result;
}
