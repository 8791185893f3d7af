#include "tools/mkinstall/first_disk.h"

#include <filesystem>

#include "script/script_io.h"
#include "tools/mkinstall/script_builder.h"

namespace fs = std::filesystem;

bool PlaceInstaller(const std::string& out_dir, const std::string& installer,
                    const SourceDate& date, std::string* err) {
    const fs::path script = fs::path(out_dir) / "INSTALL.INF";
    ScriptReadResult read = ReadScriptFile(script.string(), MkinstallTypes());
    if (!read.Ok()) {
        *err = script.string() + ": " + DescribeStreamStatus(read.Status, read.Info);
        return false;
    }
    if (read.Script->Disks.Count() == 0 || !read.Script->Disks.At(0).DiskId.Present()) {
        *err = script.string() + ": the script has no disk to put the installer on";
        return false;
    }
    // The disk id was checked to be a plain name when the disk was built.
    const fs::path disk = fs::path(out_dir) / read.Script->Disks.At(0).DiskId.Str();
    std::error_code ec;
    fs::create_directories(disk, ec);
    if (!ec) {
        fs::copy_file(script, disk / "INSTALL.INF", fs::copy_options::overwrite_existing, ec);
    }
    if (!ec) {
        fs::copy_file(installer, disk / "install", fs::copy_options::overwrite_existing, ec);
    }
    if (!ec) {
        fs::permissions(disk / "install",
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec,
                        ec);
    }
    if (ec) {
        *err = disk.string() + ": " + ec.message();
        return false;
    }
    return StampWithSourceDate((disk / "INSTALL.INF").string(), date, err) &&
           StampWithSourceDate((disk / "install").string(), date, err) &&
           StampWithSourceDate(disk.string(), date, err);
}
