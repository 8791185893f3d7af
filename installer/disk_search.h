// Where an unattended run finds a disk the copy asks for: the folder beside
// the first disk's folder named as the disk's id (matched without regard to
// case, as mkinstall lays out DISK1/, DISK2/, ...), then each folder given
// with --disk, in order. A folder counts only when it holds the file asked
// for.
#pragma once

#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos_environment.h"
#include "script/script_disk.h"
#include "script/script_file.h"

class DiskSearch {
  public:
    // `firstDisk`: the Linux folder of the first disk (the installer's own);
    // `given`: the --disk folders (relative ones from the current folder).
    // What is found or missed is told on `err`.
    DiskSearch(DosEnvironment& dos, std::string firstDisk, std::vector<std::string> given,
               std::ostream& err);

    // The source directory to type into the insert-disk prompt for `file`
    // of `disk` (the root of a drive lent to the folder that holds it), or
    // nullopt when no folder not yet offered for this file holds it; then
    // the disk's label, the file and every folder tried are on `err`.
    std::optional<std::string> SourceFor(const ScriptDisk& disk, const ScriptFile& file);

    // The folders tried for `diskId`, in order, each once; the folder beside
    // the first disk is among them also when it does not exist.
    std::vector<std::string> Candidates(std::string_view diskId) const;

  private:
    // The DOS root lent to `folder` when it holds `file`, else "".
    std::string Holding(const std::string& folder, const ScriptFile& file);

    DosEnvironment& dos_;
    std::string firstDisk_;
    std::vector<std::string> given_;
    std::ostream& err_;
    // (file, folder) pairs already offered: one that failed to open after
    // all is not offered again, so the prompt cannot come back for ever.
    std::set<std::pair<const ScriptFile*, std::string>> offered_;
};
