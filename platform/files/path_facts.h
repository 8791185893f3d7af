// Small questions about Linux paths, asked without following a final
// symbolic link.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// True when something (a link included) is at `path`.
bool PathExists(const std::string& path);

// The folders above `path` that do not exist, outermost first: the folders
// a MakeDirectories of `path`'s parent would make.
std::vector<std::string> MissingParents(const std::string& path);

// The size and SHA-256 (hexadecimal) of the regular file at `path`; false
// when it is none or cannot be read.
bool HashFileAt(const std::string& path, uint64_t* size, std::string* sha256);
// HashFileAt in two steps, which may be taken on two threads: the regular
// file at `path` opened for reading (-1 when it is none), then its bytes
// from the start hashed (false on a read error) and `fd` closed.
int OpenRegularFile(const std::string& path);
bool HashAndCloseFile(int fd, uint64_t* size, std::string* sha256);

// The names of the folders (not links) in the folder `dir`, sorted; none
// when it cannot be read.
std::vector<std::string> FolderNames(const std::string& dir);
