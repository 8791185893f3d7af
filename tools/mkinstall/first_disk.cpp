#include "tools/mkinstall/first_disk.h"

#include <filesystem>
#include <ostream>
#include <vector>

#include "platform/files/atomic_file.h"
#include "tools/mkinstall/refused.h"

namespace fs = std::filesystem;

namespace {

// The installer's window program, which `install` starts from beside it.
constexpr const char* kWindowProgram = "install-window";

}  // namespace

Status StageFirstDisk(OutputTree& tree, const ScriptRoot& root, const std::string& out_dir,
                      const std::string& script, const std::string& installer, std::ostream& warn) {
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
    if (Status status = tree.Write((disk / "install").string(), program, true); !status) {
        return status;
    }
    // The window program beside the installer goes with it: without it the
    // disk installs only unattended.
    const fs::path window = fs::path(installer).parent_path() / kWindowProgram;
    std::error_code ec;
    if (!fs::exists(window, ec)) {
        warn << "mkinstall: warning: " << window.string()
             << " is missing: the disk's installer can install only with --unattended\n";
        return Status::Ok();
    }
    if (Status read = ReadWholeFile(window.string(), &program); !read) {
        return FailedWith(read);
    }
    return tree.Write((disk / kWindowProgram).string(), program, true);
}
