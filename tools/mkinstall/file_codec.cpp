/*
 * Packs a file into an SZDD file beside it, or unpacks one into a chosen folder. Compression reads
 * the whole input into memory and writes the packed result in one call, while expansion streams
 * through a fixed buffer into an AtomicFile that is committed after the last block. Names are
 * worked out and refused before any output is opened, and *out_path is set on success alone.
 */
#include "tools/mkinstall/file_codec.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/szdd/szdd_compressor.h"
#include "platform/szdd/szdd_name.h"
#include "platform/szdd/szdd_reader.h"
#include "tools/mkinstall/refused.h"

namespace fs = std::filesystem;

namespace {

// An error, such as a target that does not exist yet, counts as not the same file. Comparing the
// files themselves instead of the strings also catches X and ./X.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

// Both commands take files only; a directory is refused by name before its
// path is taken apart (a trailing slash leaves no file name to look at).
bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

}  // namespace

Status CompressFile(const std::string& path, std::string* out_path) {
    if (IsDirectory(path)) {
        return Refused(path + ": is a directory");
    }
    // A path with no file name that is not a directory fails to open below.
    std::string name = fs::path(path).filename().string();
    if (!name.empty() && name.back() == '_') {
        return Refused(path + ": name already ends in an underscore");
    }
    std::vector<uint8_t> data;
    if (Status read = ReadWholeFile(path, &data); !read) {
        return FailedWith(read);
    }
    // The character the underscore displaces (E for X.EXE) goes to the compressor with the data,
    // so that ExpandFile can rebuild the name.
    uint8_t missing = 0;
    std::string target = SzddCompressedName(path, &missing);
    std::vector<uint8_t> packed;
    if (Status compressed = SzddCompress(data.data(), data.size(), missing, &packed); !compressed) {
        return FailedWith(compressed.About(path));
    }
    if (Status written = WriteFileAtomic(target, packed); !written) {
        return FailedWith(written);
    }
    *out_path = target;
    return Status::Ok();
}

Status ExpandFile(const std::string& path, const std::string& out_dir, std::string* out_path) {
    if (IsDirectory(path)) {
        return Refused(path + ": is a directory");
    }
    std::unique_ptr<SzddReader> reader;
    if (const Status opened = SzddReader::Open(path, &reader); !opened) {
        return FailedWith(path + ": cannot open: " + std::strerror(opened.SystemError()));
    }
    fs::path in(path);
    std::string name = reader->ExpandedName(in.filename().string());
    if (name.empty()) {
        return Refused(path +
                       ": expands to an empty name: '_' has nothing before its underscore and " +
                       "the file records no character to put in its place");
    }
    // A file named "_" that records '.' would expand to ".", which names a folder and not a file
    // in it.
    if (name == "." || name == "..") {
        return Refused(path + ": expands to the name '" + name + "'");
    }
    fs::path dir = out_dir.empty() ? in.parent_path() : fs::path(out_dir);
    std::string target = (dir / name).string();
    if (SameFile(path, target)) {
        return Refused(path + ": expanding it would overwrite it (give -o DIR)");
    }
    // Created after the refusals above, so a refused input leaves no new folder behind.
    if (!out_dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            return FailedWith(out_dir + ": cannot create: " + ec.message());
        }
    }
    // An early return below destroys this uncommitted, which removes the temporary file and leaves
    // an existing target as it was.
    AtomicFile out;
    if (Status opened = out.Open(target); !opened) {
        return FailedWith(opened);
    }
    std::vector<uint8_t> buf(256 * 1024);
    for (;;) {
        int32_t n = reader->Read(buf.data(), buf.size());
        // Tested before the cast to size_t below, which would turn a negative error into a huge
        // length.
        if (n < 0) {
            return Status::Failure(
                Status::Kind::kDamaged, "",
                path + ": damaged compressed data (error " + std::to_string(n) + ")");
        }
        if (n == 0) {
            break;
        }
        if (Status written = out.Write(buf.data(), static_cast<size_t>(n)); !written) {
            return FailedWith(written);
        }
    }
    if (Status committed = out.Commit(); !committed) {
        return FailedWith(committed);
    }
    *out_path = target;
    return Status::Ok();
}
