// place_files [N] [ROUNDS]: the floor under installing many small files.
// Makes N files of 4 KiB (default 16 380) in a fresh folder of a temporary
// folder, in three ways taken in turn each round (default 7):
//  - create:  open(O_CREAT|O_TRUNC), write, close under the real name, as cp;
//  - tmpfile: a nameless file in the folder (O_TMPFILE) named by linkat once
//             whole, as the installer puts its files in place;
//  - rename:  a temporary name, written, then renamed over the real one.
// Prints each way's median and min-max, and the medians against create's.
// The temporary folder is made beside $TMPDIR (default /tmp) and removed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

enum Way { kCreate, kTmpFile, kRename };
const char* const kNames[] = {"create", "tmpfile", "rename"};

bool Place(Way way, int dir, const std::string& name, const char* bytes, size_t size) {
    int fd = -1;
    std::string temp;
    switch (way) {
        case kCreate:
            fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            break;
        case kTmpFile:
            fd = ::openat(dir, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0644);
            break;
        case kRename:
            temp = "." + name + ".tmp";
            fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            break;
    }
    if (fd < 0 || ::write(fd, bytes, size) != static_cast<ssize_t>(size)) {
        return false;
    }
    bool ok = true;
    if (way == kTmpFile) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        ok = ::linkat(AT_FDCWD, self.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    }
    ok = ::close(fd) == 0 && ok;
    if (way == kRename) {
        ok = ok && ::renameat(dir, temp.c_str(), dir, name.c_str()) == 0;
    }
    return ok;
}

// Seconds to place `n` files into the fresh folder `path`.
double Round(Way way, const std::string& path, int n) {
    std::filesystem::create_directory(path);
    const int dir = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::vector<char> bytes(4096, 'x');
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "F%05d.DAT", i);
        if (!Place(way, dir, name, bytes.data(), bytes.size())) {
            std::perror(kNames[way]);
            std::exit(1);
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    ::close(dir);
    std::filesystem::remove_all(path);
    return took.count();
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 16380;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    const char* tmp = std::getenv("TMPDIR");
    std::string root = std::string(tmp != nullptr ? tmp : "/tmp") + "/place_files.XXXXXX";
    if (::mkdtemp(root.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    std::vector<double> times[3];
    for (int r = 0; r < rounds; ++r) {
        for (Way way : {kCreate, kTmpFile, kRename}) {
            ::sync();
            times[way].push_back(Round(way, root + "/" + kNames[way], n));
        }
    }
    std::filesystem::remove_all(root);
    std::printf("%d files of 4 KiB, %d rounds\n", n, rounds);
    double create = 0;
    for (Way way : {kCreate, kTmpFile, kRename}) {
        std::vector<double>& t = times[way];
        std::sort(t.begin(), t.end());
        const double median = t[t.size() / 2];
        if (way == kCreate) {
            create = median;
        }
        std::printf("  %-8s median %.1f ms (min %.1f, max %.1f), %.2f x create\n", kNames[way],
                    median * 1000, t.front() * 1000, t.back() * 1000, median / create);
    }
    return 0;
}
