// The drive map of this machine: $DOSDEVICES (by default
// $XDG_DATA_HOME/dosdevices) holds entries a: to z:, each a directory or a
// symlink to one. A missing c: is made on first use, linking to drive_c
// beside it. Letters can also be lent to a directory for the life of one
// map object, which writes nothing into the devices folder.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/dos/dos_path.h"
#include "platform/status.h"

class DriveMap {
  public:
    explicit DriveMap(std::string devices) : devices_(std::move(devices)) {}

    // $DOSDEVICES when set, else $XDG_DATA_HOME/dosdevices when that is an
    // absolute path, else $HOME/.local/share/dosdevices when $HOME is one;
    // "" when there is none of them: a map over "" has only lent drives.
    static std::string DevicesFromEnvironment();

    const std::string& Devices() const { return devices_; }

    // Drive `letter` is `dir` from now on, for this object only; it hides
    // whatever the devices folder maps to that letter.
    void Lend(char letter, std::string dir);

    // The Linux directory of drive `letter` (any case): a lent one, else the
    // devices folder's entry when it is, or links to, a directory. For C: a
    // missing entry is made first. "" when the letter maps nothing.
    std::string Root(char letter) const;
    // The same into `*root` ("" on failure); a failure tells why c: could
    // not be made, else that the letter is not mapped.
    Status FindRoot(char letter, std::string* root) const;

    // The Linux path of `path`: the drive's directory, then each component
    // matched without regard to case against the names that exist (an exact
    // match first, else the lowest in byte order), the first that does not
    // exist and all after it as written. "" when the drive maps nothing.
    // `*seen`, when given, tells what the search saw of the path's last name
    // just now.
    enum class Seen { kNothing, kExists, kMissing };
    std::string LinuxPath(const DosPath& path, Seen* seen = nullptr) const;

    // The drive's directory (lent, else the devices folder's entry, neither
    // looked at) and the components as written: what LinuxPath answers
    // whenever that path resolves. "" for a drive's root or a bad letter.
    std::string WrittenPath(const DosPath& path) const;

    // LinuxPath, making each directory of `path` that is missing (as
    // written, mode 0777 less the umask), into `*linux_path` ("" on a
    // failure).
    Status MakeDirectories(const DosPath& path, std::string* linux_path) const;

    // The DOS path of `linux_path` on the drive whose directory holds it
    // (the deepest such drive, then the lowest letter), with names as they
    // are on disk: for showing. Both sides are compared with symlinks
    // resolved. "" when no drive holds it. Makes nothing.
    std::string DosPathOf(std::string_view linux_path) const;

    // The first letter from A to Z, C left out, that maps nothing; 0 when
    // every one does. Makes nothing.
    char FirstFreeLetter() const;

    // Tells the map that this program has just made `linux_path` (a file or
    // a directory), so the name is found again without reading its folder
    // anew: copying many files into one folder stays linear.
    void Remember(const std::string& linux_path) const;
    // The same, with `folder` the stat of the folder open that the file was
    // made in, taken just after: no walk down the path. A folder that is not
    // the one listed at the path is not remembered.
    void Remember(const std::string& linux_path, const struct stat& folder) const;
    // The device and inode of the folder `dir` as its listing last found
    // it (each lookup through the listing looks first); false when `dir`
    // has no listing.
    bool ListedIdentity(const std::string& dir, uint64_t* device, uint64_t* inode) const;

  private:
    // Root without making c:.
    std::string Probe(char letter) const;
    // The name in `dir` that `name` matches without regard to case (exact
    // first, else the lowest in byte order), or "" when none does.
    std::string FindNoCase(const std::string& dir, const std::string& name) const;

    // A folder's names, and by the lower-case form of each the lowest in
    // byte order, valid while the folder's identity and change time stay as
    // they were when it was read (or when this program last made a name
    // there: Remember).
    struct Listing {
        uint64_t Device = 0, Inode = 0;
        int64_t ChangedNs = 0;
        std::unordered_set<std::string> Names;
        std::unordered_map<std::string, std::string> ByLower;
    };
    // Reads `dir` into the cache when it is not there or has changed; null
    // when it cannot be read.
    const Listing* ListingOf(const std::string& dir) const;
    // FindNoCase's search of `listing`, the listing of `dir`, once the exact
    // name was not found.
    std::string FindListed(const std::string& dir, const std::string& name,
                           const Listing* listing) const;

    std::string devices_;
    std::array<std::string, 26> lent_;
    mutable std::unordered_map<std::string, Listing> listings_;
};
