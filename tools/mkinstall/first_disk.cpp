#include "tools/mkinstall/first_disk.h"

#include <filesystem>
#include <vector>

#include "platform/files/atomic_file.h"

namespace fs = std::filesystem;

bool StageFirstDisk(OutputTree& tree, const ScriptRoot& root, const std::string& out_dir,
                    const std::string& script, const std::string& installer, std::string* err) {
    if (root.Disks.Count() == 0 || !root.Disks.At(0).DiskId.Present()) {
        *err = (fs::path(out_dir) / "INSTALL.INF").string() +
               ": the script has no disk to put the installer on";
        return false;
    }
    // The disk id was checked to be a plain name when the disk was built.
    const fs::path disk = fs::path(out_dir) / root.Disks.At(0).DiskId.Str();
    std::vector<uint8_t> program;
    return ReadWholeFile(installer, &program, err) &&
           tree.Write((disk / "INSTALL.INF").string(), script.data(), script.size(), false, err) &&
           tree.Write((disk / "install").string(), program, true, err);
}
