/*
 * Looks through Linux folders for the one that holds a wanted file and answers with the DOS root
 * lent to it. SourceFor takes the ordered list from Candidates, skips the pairs of file and folder
 * it has offered before, and lets Holding test the others by opening the file. The first hit is
 * remembered in offered_, so asking again for the same file moves on to later folders.
 */
#include "installer/disk_search.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "platform/text.h"

namespace fs = std::filesystem;

namespace {

// Gives equal folders one spelling, so that duplicates can be seen. The slash at the end has to
// go, because the parent of /cd/DISK1/ would otherwise come out as /cd/DISK1 and not /cd. If the
// system cannot make the path absolute, it stays as given.
std::string Absolute(const std::string& folder) {
    std::error_code ec;
    fs::path p = fs::absolute(folder, ec);
    if (ec) {
        return folder;
    }
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') {
        s.pop_back();
    }
    return s;
}

// The source file's name under the source directory, as the copy joins it.
std::string FileName(const ScriptFile& file) {
    std::string name;
    if (file.SourceSubdir.Present() && !file.SourceSubdir.View().empty()) {
        std::string_view sub = file.SourceSubdir.View();
        while (!sub.empty() && sub.front() == '\\') {
            sub.remove_prefix(1);
        }
        while (!sub.empty() && sub.back() == '\\') {
            sub.remove_suffix(1);
        }
        if (!sub.empty()) {
            name.append(sub).append(1, '\\');
        }
    }
    return name.append(file.SourceName.View());
}

}  // namespace

DiskSearch::DiskSearch(DosEnvironment& dos, std::string firstDisk, std::vector<std::string> given,
                       std::ostream& err)
    : dos_(dos), firstDisk_(std::move(firstDisk)), given_(std::move(given)), err_(err) {}

std::vector<std::string> DiskSearch::Candidates(std::string_view diskId) const {
    std::vector<std::string> out;
    // Keeps the first place of a folder named twice, since the order decides which one is tried
    // first.
    auto add = [&out](std::string folder) {
        for (const std::string& f : out) {
            if (f == folder) {
                return;
            }
        }
        out.push_back(std::move(folder));
    };
    if (!firstDisk_.empty() && !diskId.empty()) {
        const fs::path parent = fs::path(Absolute(firstDisk_)).parent_path();
        std::error_code ec;
        std::vector<std::string> siblings;
        // Errors go to ec and end the loop, so a parent that cannot be read gives no siblings
        // instead of an exception.
        for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code dirEc;
            if (EqualNoCase(name, diskId) && fs::is_directory(it->path(), dirEc)) {
                siblings.push_back(it->path().string());
            }
        }
        // The name spelled as the id first, then other spellings by name.
        std::sort(siblings.begin(), siblings.end(),
                  [diskId](const std::string& a, const std::string& b) {
                      // For the id DISK2, a folder DISK2 comes before Disk2 and disk2, which
                      // follow in byte order.
                      const bool exactA = fs::path(a).filename() == diskId;
                      const bool exactB = fs::path(b).filename() == diskId;
                      return exactA != exactB ? exactA : a < b;
                  });
        if (siblings.empty()) {
            siblings.push_back((parent / std::string(diskId)).string());  // looked for, not there
        }
        for (std::string& s : siblings) {
            add(std::move(s));
        }
    }
    for (const std::string& g : given_) {
        add(Absolute(g));
    }
    return out;
}

std::string DiskSearch::Holding(const std::string& folder, const ScriptFile& file) {
    const std::string root = dos_.LendDrive(folder);
    if (root.empty()) {
        return "";
    }
    std::unique_ptr<ReadStream> opened;
    // Opening is the test itself; the stream closes again on return, and the copy opens the file
    // anew.
    return dos_.OpenForReading(root + FileName(file), &opened) ? root : "";
}

std::optional<std::string> DiskSearch::SourceFor(const ScriptDisk& disk, const ScriptFile& file) {
    const std::vector<std::string> folders = Candidates(disk.DiskId.View());
    for (const std::string& folder : folders) {
        // The key holds the file's address, not its name, so the ScriptFile objects must stay
        // where they are between calls.
        if (offered_.count({&file, folder}) != 0) {
            continue;
        }
        const std::string root = Holding(folder, file);
        if (!root.empty()) {
            offered_.insert({&file, folder});
            err_ << "install: disk " << disk.DiskId.View() << " from " << folder << "\n";
            return root;
        }
    }
    // A disk without a prompt text is named by its id.
    const std::string_view label =
        disk.DiskPrompt.Present() ? disk.DiskPrompt.View() : disk.DiskId.View();
    err_ << "install: the disk \"" << label << "\" (" << disk.DiskId.View() << ") is needed for "
         << FileName(file) << ", which none of these folders holds:";
    for (const std::string& folder : folders) {
        err_ << " " << folder;
    }
    err_ << (folders.empty() ? " (none)" : "") << "; give the disk's folder with --disk=DIR\n";
    return std::nullopt;
}
