/*
 * Runs one mkinstall command chosen by the first argument. RunMkinstall has ParseOperands split
 * the remaining words into files and a directory, then calls the function that does the work.
 * Wrong operands end in Usage with kExitUsage before any file is handled, while a failure in the
 * work itself gives kExitRefused. Compress and expand go through EachFile and take several files;
 * build and dump take exactly one.
 */
#include "tools/mkinstall/mkinstall_cli.h"

#include "tools/mkinstall/file_codec.h"
#include "tools/mkinstall/first_disk.h"
#include "tools/mkinstall/refused.h"
#include "tools/mkinstall/script_builder.h"
#include "tools/mkinstall/source_date.h"

namespace {

// Printed alone after a usage error and ahead of kHelp for the help command, hence the blank line
// that opens kHelp.
constexpr const char* kUsage =
    "usage: mkinstall build MANIFEST [-o DIR] [--installer PROGRAM]\n"
    "       mkinstall dump INSTALL.INF\n"
    "       mkinstall compress FILE...\n"
    "       mkinstall expand FILE... [-o DIR]\n"
    "       mkinstall --help | -h\n";

constexpr const char* kHelp =
    "\n"
    "Makes install scripts and distribution disks for the installer.\n"
    "\n"
    "  build MANIFEST     write DIR/INSTALL.INF and one folder per disk with its files\n"
    "  dump INSTALL.INF   write the script back as a manifest on standard output\n"
    "  compress FILE...   compress each FILE beside it (X.EXE becomes X.EX_)\n"
    "  expand FILE...     expand each FILE under the name it records\n"
    "  -o DIR             the folder to write into (default: the current one)\n"
    "  --installer PROGRAM\n"
    "                     put PROGRAM as install, with the script and the\n"
    "                     install-window beside PROGRAM, on the first disk\n"
    "  -h, --help         show this help\n"
    "\n"
    "With SOURCE_DATE_EPOCH set, build writes that time (UTC) as the script's\n"
    "stamp and as the date of every file it writes.\n"
    "Exit status: 0 done, 1 an input refused or a file not written, 2 usage error.\n";

// An empty why prints the usage without a message, as when no command was given. Returns the exit
// code so that callers can return the call directly.
int Usage(std::ostream& err, const std::string& why) {
    if (!why.empty()) {
        err << "mkinstall: " << why << "\n";
    }
    err << kUsage;
    return kExitUsage;
}

// Splits the words after a command into operands and the value of -o; a
// failure says what is wrong with them.
Status ParseOperands(const std::vector<std::string>& args, bool allow_dir,
                     std::vector<std::string>* files, std::string* dir) {
    // Kept apart from *dir, so that a second -o is refused even when the first named an empty
    // directory. The scan starts at 1 because args[0] is the command, used only in messages.
    bool seen_dir = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o") {
            // The last test guarantees a word for the ++i below. That word is taken as it is, even
            // if it starts with a dash.
            if (!allow_dir || seen_dir || i + 1 == args.size()) {
                return Refused(allow_dir ? "-o needs one directory"
                                         : "-o is not an option of " + args[0]);
            }
            *dir = args[++i];
            seen_dir = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return Refused("unknown option " + a);
        } else {
            files->push_back(a);
        }
    }
    if (files->empty()) {
        return Refused(args[0] + " needs a file");
    }
    return Status::Ok();
}

// Tells each file made, or why not; kExitRefused when any was not.
template <class Make>
int EachFile(const std::vector<std::string>& files, Make make, std::ostream& out,
             std::ostream& err) {
    // A failed file doesn't stop the run: the rest are still tried, and one failure is enough to
    // make the final code kExitRefused.
    int rc = kExitOk;
    for (const std::string& f : files) {
        std::string made;
        if (const Status status = make(f, &made); status) {
            out << f << " -> " << made << "\n";
        } else {
            err << "mkinstall: " << status.ToString() << "\n";
            rc = kExitRefused;
        }
    }
    return rc;
}

int Compress(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    return EachFile(files, CompressFile, out, err);
}

int Expand(const std::vector<std::string>& files, const std::string& dir, std::ostream& out,
           std::ostream& err) {
    // The lambda adapts ExpandFile to the two arguments EachFile passes. Holding dir by reference
    // is enough, as EachFile finishes calling it before returning.
    return EachFile(
        files, [&dir](const std::string& f, std::string* made) { return ExpandFile(f, dir, made); },
        out, err);
}

}  // namespace

int RunMkinstall(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        return Usage(err, "");
    }
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage << kHelp;
        // A stream that has failed, for instance on a full disk, turns into a failing exit code.
        return out.good() ? kExitOk : kExitRefused;
    }
    std::vector<std::string> files;
    std::string dir;
    if (command == "compress") {
        if (const Status status = ParseOperands(args, false, &files, &dir); !status) {
            return Usage(err, status.ToString());
        }
        return Compress(files, out, err);
    }
    if (command == "expand") {
        if (const Status status = ParseOperands(args, true, &files, &dir); !status) {
            return Usage(err, status.ToString());
        }
        return Expand(files, dir, out, err);
    }
    if (command == "build") {
        // --installer PROGRAM: the first disk gets the program and the script.
        std::vector<std::string> rest;
        std::string installer;
        // Takes --installer and its program out first, since ParseOperands would refuse the option
        // as unknown. Starting at 0 keeps the command at rest[0], where ParseOperands expects it:
        // "build M --installer P -o D" leaves "build M -o D".
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--installer") {
                // A program already stored means the option was given twice.
                if (i + 1 == args.size() || !installer.empty()) {
                    return Usage(err, "--installer needs one program");
                }
                installer = args[++i];
            } else {
                rest.push_back(args[i]);
            }
        }
        if (const Status status = ParseOperands(rest, true, &files, &dir); !status) {
            return Usage(err, status.ToString());
        }
        if (files.size() != 1) {
            return Usage(err, "build takes one manifest");
        }
        SourceDate date;
        // The date is settled before anything is built; if it can't be had, BuildInstall is not
        // called and the same status is reported below.
        Status status = SourceDateFromEnvironment(&date);
        if (status) {
            // Without -o the build goes into the current directory.
            status = BuildInstall(files[0], dir.empty() ? "." : dir, installer, err, date);
        }
        if (!status) {
            err << "mkinstall: " << status.ToString() << "\n";
            return kExitRefused;
        }
        return kExitOk;
    }
    if (command == "dump") {
        if (const Status status = ParseOperands(args, false, &files, &dir); !status) {
            return Usage(err, status.ToString());
        }
        if (files.size() != 1) {
            return Usage(err, "dump takes one script");
        }
        // The whole manifest is gathered before any of it is written, so a refused script leaves
        // nothing on out.
        std::string text;
        if (const Status status = DumpInstall(files[0], &text); !status) {
            err << "mkinstall: " << status.ToString() << "\n";
            return kExitRefused;
        }
        out << text;
        return out.good() ? kExitOk : kExitRefused;
    }
    return Usage(err, "unknown command " + command);
}
