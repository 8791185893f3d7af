#include "tools/mkinstall/file_codec.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/szdd/szdd_compressor.h"
#include "platform/szdd/szdd_name.h"
#include "platform/szdd/szdd_reader.h"
#include "platform/files/atomic_file.h"

namespace fs = std::filesystem;

namespace {

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

// Both commands take files only; a directory is refused by name before its
// path is taken apart (a trailing slash leaves no file name to look at).
bool RefuseDirectory(const std::string& path, std::string* err) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        *err = path + ": is a directory";
        return true;
    }
    return false;
}

}  // namespace

bool CompressFile(const std::string& path, std::string* out_path, std::string* err) {
    if (RefuseDirectory(path, err)) {
        return false;
    }
    // A path with no file name that is not a directory fails to open below.
    std::string name = fs::path(path).filename().string();
    if (!name.empty() && name.back() == '_') {
        *err = path + ": name already ends in an underscore";
        return false;
    }
    std::vector<uint8_t> data;
    if (!ReadWholeFile(path, &data, err)) {
        return false;
    }
    uint8_t missing = 0;
    std::string target = SzddCompressedName(path, &missing);
    std::vector<uint8_t> packed;
    std::string why;
    if (!SzddCompress(data.data(), data.size(), missing, &packed, &why)) {
        *err = path + ": " + why;
        return false;
    }
    if (!WriteFileAtomic(target, packed, err)) {
        return false;
    }
    *out_path = target;
    return true;
}

bool ExpandFile(const std::string& path, const std::string& out_dir, std::string* out_path,
                std::string* err) {
    if (RefuseDirectory(path, err)) {
        return false;
    }
    int sys_error = 0;
    std::unique_ptr<SzddReader> reader = SzddReader::Open(path, &sys_error);
    if (!reader) {
        *err = path + ": cannot open: " + std::strerror(sys_error);
        return false;
    }
    fs::path in(path);
    std::string name = reader->ExpandedName(in.filename().string());
    if (name.empty()) {
        *err = path + ": expands to an empty name: '_' has nothing before its underscore and " +
               "the file records no character to put in its place";
        return false;
    }
    if (name == "." || name == "..") {
        *err = path + ": expands to the name '" + name + "'";
        return false;
    }
    fs::path dir = out_dir.empty() ? in.parent_path() : fs::path(out_dir);
    std::string target = (dir / name).string();
    if (SameFile(path, target)) {
        *err = path + ": expanding it would overwrite it (give -o DIR)";
        return false;
    }
    if (!out_dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            *err = out_dir + ": cannot create: " + ec.message();
            return false;
        }
    }
    AtomicFile out;
    if (!out.Open(target, err)) {
        return false;
    }
    std::vector<uint8_t> buf(256 * 1024);
    for (;;) {
        int32_t n = reader->Read(buf.data(), buf.size());
        if (n < 0) {
            *err = path + ": damaged compressed data (error " + std::to_string(n) + ")";
            return false;
        }
        if (n == 0) {
            break;
        }
        if (!out.Write(buf.data(), static_cast<size_t>(n), err)) {
            return false;
        }
    }
    if (!out.Commit(err)) {
        return false;
    }
    *out_path = target;
    return true;
}
