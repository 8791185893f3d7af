/*
 * Resolves DOS paths to Linux paths and back, over a folder of drive entries and letters lent in
 * memory. A lookup tries the path as written, then the listing of its parent folder, and last
 * matches each component from the drive's root down. Listings are cached by folder path, and const
 * methods change that cache without a lock, so a map shared between threads needs one outside it.
 * Code that makes a name in a listed folder reports it through Remember, or the next lookup reads
 * the folder again.
 */
#include "platform/dos/drive_map.h"
#include "platform/files/make_directories.h"
#include "platform/text.h"

#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives 0 to 25, the slot in lent_, with 'c' and 'C' both 2. Callers must test for -1 before
// casting to size_t.
int Index(char letter) {
    if (letter >= 'a' && letter <= 'z') {
        return letter - 'a';
    }
    if (letter >= 'A' && letter <= 'Z') {
        return letter - 'A';
    }
    return -1;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Does not follow a final symlink, so a dangling link still counts as a taken name, whereas
// IsDirectory follows links and answers false for it.
bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// One number in nanoseconds: 2 s and 5 ns give 2000000005. It is the modification time, which for
// a folder moves when names are added or removed, not when a file's contents change.
int64_t ChangeTime(const struct stat& st) {
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// `path` with symlinks, "." and ".." resolved; a tail that does not exist is
// kept as written after its deepest existing ancestor. "" when not even
// that can be resolved.
std::string RealPath(std::string path) {
    // Names that do not resolve move from the end of the path to the front of the tail. For
    // "/a/b/c" with only "/a" present, the tail grows from "c" to "b/c" and is then joined to the
    // resolved "/a".
    std::string tail;
    while (!path.empty()) {
        char buf[PATH_MAX];
        if (realpath(path.c_str(), buf) != nullptr) {
            std::string real = buf;
            if (!tail.empty()) {
                real += (real == "/" ? "" : "/") + tail;
            }
            return real;
        }
        size_t slash = path.find_last_of('/');
        if (slash == std::string::npos || path == "/") {
            return "";
        }
        std::string last = path.substr(slash + 1);
        tail = tail.empty() ? last : last + "/" + tail;
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
    return "";
}

}  // namespace

// Every call stats the folder, even when it is cached: device and inode show a replaced folder,
// the time a changed one. The map owns the returned listing, so the pointer is dead once that
// entry is erased.
const DriveMap::Listing* DriveMap::ListingOf(const std::string& dir) const {
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        listings_.erase(dir);
        return nullptr;
    }
    auto it = listings_.find(dir);
    if (it != listings_.end() && it->second.Device == st.st_dev && it->second.Inode == st.st_ino &&
        it->second.ChangedNs == ChangeTime(st)) {
        return &it->second;
    }
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        listings_.erase(dir);
        return nullptr;
    }
    Listing listing;
    listing.Device = st.st_dev;
    listing.Inode = st.st_ino;
    // The time comes from the stat made before the read. A name added during the read gives the
    // folder a newer time than this one, so the next call reads it again.
    listing.ChangedNs = ChangeTime(st);
    while (struct dirent* e = readdir(d)) {
        listing.Names.emplace(e->d_name);
        std::string& lowest = listing.ByLower[AsciiLower(e->d_name)];
        // With both "readme" and "README" present, the key "readme" keeps "README", since 'R'
        // sorts before 'r'. The result therefore does not depend on the order readdir gives.
        if (lowest.empty() || lowest.compare(e->d_name) > 0) {
            lowest = e->d_name;
        }
    }
    closedir(d);
    return &(listings_[dir] = std::move(listing));
}

std::string DriveMap::FindNoCase(const std::string& dir, const std::string& name) const {
    // An exact name costs one lstat and never makes the folder be read.
    if (Exists(dir + "/" + name)) {
        return name;
    }
    const Listing* listing = ListingOf(dir);
    return listing == nullptr ? "" : FindListed(dir, name, listing);
}

std::string DriveMap::FindListed(const std::string& dir, const std::string& name,
                                 const Listing* listing) const {
    auto it = listing->ByLower.find(AsciiLower(name));
    if (it == listing->ByLower.end()) {
        return "";
    }
    if (Exists(dir + "/" + it->second)) {
        return it->second;
    }
    // Gone since the folder was read (another program's doing): read it once
    // more.
    listings_.erase(dir);
    // The erase destroyed the listing that the parameter pointed to, so it must be fetched again
    // before use. The second answer is taken from the fresh read without another look at the disk.
    listing = ListingOf(dir);
    it = listing != nullptr ? listing->ByLower.find(AsciiLower(name)) : it;
    return listing != nullptr && it != listing->ByLower.end() ? it->second : "";
}

// Does nothing for a folder without a listing, so the stat is spent only where it saves a read.
// Call it straight after making the name: the folder's time is taken here, and another program's
// change before that would be counted as already known.
void DriveMap::Remember(const std::string& linux_path) const {
    const size_t slash = linux_path.find_last_of('/');
    if (slash == std::string::npos) {
        return;
    }
    const std::string dir = linux_path.substr(0, slash == 0 ? 1 : slash);
    struct stat st {};
    if (listings_.count(dir) != 0 && stat(dir.c_str(), &st) == 0) {
        Remember(linux_path, st);
    }
}

void DriveMap::Remember(const std::string& linux_path, const struct stat& folder) const {
    const size_t slash = linux_path.find_last_of('/');
    if (slash == std::string::npos) {
        return;
    }
    // For a name directly under the root the slash is at 0, and one character is kept so that the
    // folder is "/" and not "".
    const std::string dir = linux_path.substr(0, slash == 0 ? 1 : slash);
    auto it = listings_.find(dir);
    if (it == listings_.end()) {
        return;
    }
    if (it->second.Device != folder.st_dev || it->second.Inode != folder.st_ino) {
        listings_.erase(it);  // another folder at the path: read it anew
        return;
    }
    const std::string name = linux_path.substr(slash + 1);
    it->second.Names.insert(name);
    std::string& lowest = it->second.ByLower[AsciiLower(name)];
    if (lowest.empty() || lowest.compare(name) > 0) {
        lowest = name;
    }
    // The change time right after the change: a later one is another's.
    it->second.ChangedNs = ChangeTime(folder);
}

// The outputs are written only when the answer is true. The values come from the cache, with no
// look at the disk here.
bool DriveMap::ListedIdentity(const std::string& dir, uint64_t* device, uint64_t* inode) const {
    const auto it = listings_.find(dir);
    if (it == listings_.end()) {
        return false;
    }
    *device = it->second.Device;
    *inode = it->second.Inode;
    return true;
}

std::string DriveMap::DevicesFromEnvironment() {
    const char* devices = getenv("DOSDEVICES");
    // Taken as it stands, even when relative, whereas the two fallbacks count only if they begin
    // with a slash. An empty value counts as unset.
    if (devices != nullptr && *devices != '\0') {
        return devices;
    }
    const char* data = getenv("XDG_DATA_HOME");
    if (data != nullptr && *data == '/') {
        return std::string(data) + "/dosdevices";
    }
    // Without a home there is no drive map: nothing is made under "/".
    const char* home = getenv("HOME");
    if (home == nullptr || *home != '/') {
        return std::string();
    }
    return std::string(home) + "/.local/share/dosdevices";
}

void DriveMap::Lend(char letter, std::string dir) {
    int i = Index(letter);
    if (i >= 0) {
        // Lending an empty string ends the loan, because Probe and WrittenPath take an empty slot
        // as not lent.
        lent_[static_cast<size_t>(i)] = std::move(dir);
    }
}

std::string DriveMap::Probe(char letter) const {
    int i = Index(letter);
    if (i < 0) {
        return "";
    }
    // A lent directory is returned without a check that it exists; only entries of the devices
    // folder are tested below.
    if (!lent_[static_cast<size_t>(i)].empty()) {
        return lent_[static_cast<size_t>(i)];
    }
    if (devices_.empty()) {
        return "";
    }
    std::string entry = devices_ + "/" + static_cast<char>('a' + i) + ":";
    // The test follows links, so an entry that is a file or a dangling link maps nothing.
    return IsDirectory(entry) ? entry : "";
}

std::string DriveMap::Root(char letter) const {
    std::string root;
    FindRoot(letter, &root);
    return root;
}

Status DriveMap::FindRoot(char letter, std::string* root) const {
    *root = Probe(letter);
    if (!root->empty()) {
        return Status::Ok();
    }
    const Status unmapped = Status::Failure(Status::Kind::kNotFound, std::string("drive ") + letter,
                                            "is not mapped in " + devices_);
    // Index 2 is C in either case; no other letter is ever created.
    if (Index(letter) != 'c' - 'a') {
        return unmapped;
    }
    if (devices_.empty()) {
        return Status::Failure(
            Status::Kind::kNotFound, "",
            "there is no drive map: $DOSDEVICES, $XDG_DATA_HOME and $HOME are not set");
    }
    std::string drive = devices_ + "/c:";
    struct stat st {};
    // Probe has already found no directory here, so whatever lstat sees is something else, such as
    // a file or a dangling link. It is reported and left in place.
    if (lstat(drive.c_str(), &st) == 0) {
        return Status::Failure(Status::Kind::kNotRegular, "", drive + " is not a directory");
    }
    // The leading :: picks the free function, which the member of the same name would otherwise
    // hide. The target is made before the link, so a failure here leaves no link pointing at
    // nothing.
    if (Status made = ::MakeDirectories(devices_ + "/drive_c", 0700); !made) {
        made.FoldWhat();
        return made.WithMessage("cannot make " + drive + ": " + made.Message());
    }
    // The link text is relative, so it still resolves if the devices folder is moved as a whole.
    // EEXIST means another program made the entry since the lstat; the directory test below
    // decides whether it will do.
    if (symlink("drive_c", drive.c_str()) != 0 && errno != EEXIST) {
        // Saved first, because the calls that build the message may change errno.
        const int sys = errno;
        return Status::FromErrno(sys, "").WithMessage("cannot make " + drive + ": " +
                                                      strerror(sys));
    }
    if (!IsDirectory(drive)) {
        return Status::Failure(Status::Kind::kNotRegular, "", drive + " is not a directory");
    }
    *root = drive;
    return Status::Ok();
}

std::string DriveMap::WrittenPath(const DosPath& path) const {
    const int i = Index(path.Drive);
    // The root has no last name to search for, so "" sends LinuxPath straight to its walk from the
    // drive's directory.
    if (i < 0 || path.Components.empty()) {
        return "";
    }
    std::string linux_path = lent_[static_cast<size_t>(i)];
    if (linux_path.empty()) {
        if (devices_.empty()) {
            return "";
        }
        linux_path = devices_ + "/" + static_cast<char>('a' + i) + ":";
    }
    for (const std::string& part : path.Components) {
        linux_path += "/" + part;
    }
    return linux_path;
}

std::string DriveMap::LinuxPath(const DosPath& path, Seen* seen) const {
    Seen unused = Seen::kNothing;
    if (seen == nullptr) {
        seen = &unused;
    }
    *seen = Seen::kNothing;
    // The walk below in one or two calls: when the path exists as written,
    // the drive's entry is a directory and every name its own exact match;
    // when the folder it names is a directory, only the last name needs a
    // search.
    std::string written = WrittenPath(path);
    if (!written.empty()) {
        // A folder read before answers from its names, after one look that
        // it is as it was.
        const size_t cut = written.find_last_of('/');
        const std::string parent = written.substr(0, cut);
        // Only a folder already listed takes this way. For others a single lstat of the whole path
        // comes first, which is cheaper than reading a folder.
        if (listings_.count(parent) != 0) {
            if (const Listing* listing = ListingOf(parent)) {
                const std::string& name = path.Components.back();
                if (listing->Names.count(name) != 0) {
                    *seen = Seen::kExists;
                    return written;
                }
                const std::string found = FindListed(parent, name, listing);
                if (found.empty()) {
                    *seen = Seen::kMissing;
                }
                // A missing name still gives a full path, ready for creating the file. A match in
                // another case leaves *seen at kNothing, so kNothing does not mean that the name
                // is absent.
                return parent + "/" + (found.empty() ? name : found);
            }
        }
        if (Exists(written)) {
            *seen = Seen::kExists;
            return written;
        }
        const size_t slash = written.find_last_of('/');
        const std::string dir = written.substr(0, slash);
        if (const Listing* listing = ListingOf(dir)) {
            const std::string& last = path.Components.back();
            const std::string name = FindListed(dir, last, listing);
            if (name.empty()) {
                *seen = Seen::kMissing;
            }
            return dir + "/" + (name.empty() ? last : name);
        }
    }
    // Reached for a drive's root, or when the parent as written cannot be listed, for instance
    // because a folder is "games" on disk and "GAMES" in the path. This call may create c:.
    std::string linux_path = Root(path.Drive);
    if (linux_path.empty()) {
        return "";
    }
    bool exists = true;
    for (const std::string& part : path.Components) {
        // After the first miss nothing below can exist, so the search stops. With only "Games" on
        // disk, GAMES\SAVE\A.DAT ends in "Games/SAVE/A.DAT".
        std::string name = exists ? FindNoCase(linux_path, part) : "";
        exists = !name.empty();
        linux_path += "/" + (exists ? name : part);
    }
    return linux_path;
}

Status DriveMap::MakeDirectories(const DosPath& path, std::string* linux_path) const {
    // Set again only after the last component succeeds. Directories made before a failure stay on
    // disk.
    linux_path->clear();
    std::string dir;
    if (Status found = FindRoot(path.Drive, &dir); !found) {
        return found;
    }
    for (const std::string& part : path.Components) {
        std::string name = FindNoCase(dir, part);
        dir += "/" + (name.empty() ? part : name);
        if (name.empty()) {
            // EEXIST is let through because another program may have made the directory since the
            // search; if it made a file instead, the next test catches it.
            if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
                const int sys = errno;
                return Status::FromErrno(sys, "").WithMessage("cannot make " + dir + ": " +
                                                              strerror(sys));
            }
            Remember(dir);
        }
        // Also covers names that were found: a plain file in the middle of the path stops the walk
        // here, before anything is attempted beneath it.
        if (!IsDirectory(dir)) {
            return Status::Failure(Status::Kind::kNotRegular, "", dir + " is not a directory");
        }
    }
    *linux_path = dir;
    return Status::Ok();
}

std::string DriveMap::DosPathOf(std::string_view linux_path) const {
    std::string real = RealPath(std::string(linux_path));
    if (real.empty()) {
        return "";
    }
    char best = 0;
    size_t best_length = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // Probe rather than Root, so that asking for a path to show does not create c:.
        std::string root = Probe(letter);
        std::string root_real = root.empty() ? "" : RealPath(root);
        if (root_real.empty()) {
            continue;
        }
        // The character after the root must be a slash, or a drive at "/home/a" would claim
        // "/home/ab".
        bool holds =
            real == root_real || root_real == "/" ||
            (real.size() > root_real.size() && real.compare(0, root_real.size(), root_real) == 0 &&
             real[root_real.size()] == '/');
        // Letters are tried from A up and only a strictly longer root replaces the best, so of two
        // drives on one directory the lower letter wins.
        if (holds && (best == 0 || root_real.size() > best_length)) {
            best = letter;
            best_length = root_real.size();
        }
    }
    if (best == 0) {
        return "";
    }
    // With D: at "/mnt/d", "/mnt/d/Games/x" leaves "/Games/x", whose first slash is swallowed
    // because the text already ends in a backslash: "D:\Games\x". With a drive at "/", "/etc"
    // leaves "etc" and needs no such step.
    std::string rest = real.substr(best_length);
    std::string dos{best, ':', '\\'};
    for (char c : rest) {
        if (c == '/') {
            if (dos.back() != '\\') {
                dos += '\\';
            }
        } else {
            dos += c;
        }
    }
    return dos;
}

char DriveMap::FirstFreeLetter() const {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // C is passed over even when unmapped, since FindRoot would create it on first use. The
        // letter is not reserved: until it is lent or mapped, the next call gives the same one.
        if (letter != 'C' && Probe(letter).empty()) {
            return letter;
        }
    }
    return 0;
}
