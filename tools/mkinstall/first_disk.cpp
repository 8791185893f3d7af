#include "tools/mkinstall/first_disk.h"

#include <filesystem>
#include <vector>

#include "platform/files/atomic_file.h"
#include "tools/mkinstall/refused.h"

namespace fs = std::filesystem;

Status StageFirstDisk(OutputTree& tree, const ScriptRoot& root, const std::string& out_dir,
                      const std::string& script, const std::string& installer) {
    if (root.Disks.Count() == 0 || !root.Disks.At(0).DiskId.Present()) {
        return Refused((fs::path(out_dir) / "INSTALL.INF").string() +
                       ": the script has no disk to put the installer on");
    }
    // The disk id was checked to be a plain name when the disk was built.
    const fs::path disk = fs::path(out_dir) / root.Disks.At(0).DiskId.Str();
    std::vector<uint8_t> program;
    if (Status read = ReadWholeFile(installer, &program); !read) {
        return FailedWith(read);
    }
    if (Status status =
            tree.Write((disk / "INSTALL.INF").string(), script.data(), script.size(), false);
        !status) {
        return status;
    }
    return tree.Write((disk / "install").string(), program, true);
}
