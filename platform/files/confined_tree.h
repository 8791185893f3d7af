// Files and folders below a trusted root, reached without following a
// symbolic link anywhere below it: every folder on the way is opened with
// O_NOFOLLOW from the one above, so a link planted in the tree (or a path
// with "." or "..") can never lead a removal outside it. The root itself
// may be a link; it is trusted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct stat;

class ConfinedTree {
  public:
    // `root`: an absolute Linux path without a trailing slash. `firstNames`,
    // when not empty, are the only names allowed as the first component
    // below the root (the menu folders under the XDG data folder, say).
    explicit ConfinedTree(std::string root, std::vector<std::string> firstNames = {});

    const std::string& Root() const { return root_; }

    // True when `path` lies strictly below the root: the root, "/", then
    // components none of which is empty, "." or "..".
    bool Holds(std::string_view path) const;

    enum class Kind {
        kMissing,    // nothing there (or a folder on the way is missing)
        kFile,       // a regular file
        kDirectory,  // a real folder
        kOther,      // a link, device, FIFO or socket
        kRefused,    // not held, or a folder on the way is a link or no folder
    };
    Kind Look(std::string_view path) const;

    // The bytes of the regular file at `path`; false when it is none.
    bool ReadFile(std::string_view path, std::string* bytes) const;
    // The SHA-256 of the regular file at `path` in hexadecimal; false when it
    // is none.
    bool HashFile(std::string_view path, std::string* hex) const;

    // The names in the folder at `path`, sorted; false when it is none.
    bool List(std::string_view path, std::vector<std::string>* names) const;

    enum class Removal {
        kRemoved,
        kMissing,  // nothing there to remove
        kKept,     // a file whose bytes differ, a folder that is not empty
        kRefused,  // not held, a link on the way, or not the kind expected
        kFailed,   // the system refused (permissions, I/O)
    };
    // Removes the regular file at `path` when its SHA-256 is `sha256`
    // (hexadecimal), or whatever its bytes when `sha256` is empty.
    Removal RemoveFile(std::string_view path, std::string_view sha256) const;
    // Removes the folder at `path` when it is empty.
    Removal RemoveEmptyFolder(std::string_view path) const;
    // Removes the root itself when it is an empty folder.
    void RemoveRootIfEmpty() const;

  private:
    // Opens the folder that holds `path`'s last component and answers its
    // descriptor (-1 on failure, with *kind telling why) and the name.
    int OpenParent(std::string_view path, std::string* name, Kind* kind) const;
    // OpenParent, then a look at the last component without following it:
    // the folder's descriptor (the caller closes it), or -1 with *fault.
    int OpenEntry(std::string_view path, std::string* name, struct stat* st,
                  Removal* fault) const;

    std::string root_;
    std::vector<std::string> firstNames_;
};
