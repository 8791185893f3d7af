/*
 * Parses the installer's command line and builds its help text, both from the table kOptions,
 * which holds each option's spelling, value form and restrictions. ParseInstallOptions walks the
 * arguments once, matches options through FindOption, gathers the values in a local InstallOptions
 * and tests combinations at the end, when the order of arguments no longer matters. The caller's
 * struct is written only on success. CheckOptionalGroups is a separate step because it needs the
 * group count of a script.
 */
#include "installer/unattended_options.h"

#include <array>
#include <string_view>

namespace {

// Opens the help. It already explains --unattended, whose table row therefore has no description
// and is passed over by MakeHelp.
constexpr std::string_view kUsage =
    "Usage: install [SCRIPT]\n"
    "       install --unattended [OPTIONS] [SCRIPT]\n"
    "       install --uninstall PRODUCT [--unattended [--log=FILE]]\n"
    "       install --list-installed\n"
    "\n"
    "Runs the installation that SCRIPT describes (by default INSTALL.INF beside\n"
    "the program): a read-me, optional groups, the target directory, the menu\n"
    "group, the copy of the files, INI entries, menu entries and a last step.\n"
    "SCRIPT is a DOS path on the drive map ($DOSDEVICES, by default\n"
    "$XDG_DATA_HOME/dosdevices) or a Linux path.\n"
    "\n"
    "With --unattended no window is shown: the same steps and checks run with\n"
    "the answers below. Every message goes to standard error as \"CAPTION: text\"\n"
    "and takes its default button; the copy's progress goes to standard error in\n"
    "whole percents. When the copy asks for another disk, the disk's folder is\n"
    "looked for beside the first disk's folder (the installer's own), named as\n"
    "the disk's id without regard to case (DISK2/, disk2/), then in each folder\n"
    "given with --disk; the first that holds the file asked for is used. When\n"
    "none does, standard error names the disk, the file and the folders tried,\n"
    "and the installation is not completed. One installation runs at a time:\n"
    "while another is running, the run says so once on standard error and\n"
    "waits for it to end.\n";

constexpr std::string_view kTrailer =
    "\n"
    "Exit status: 0 installation complete, 1 script not loaded, 2 installation\n"
    "not completed (a step cancelled or refused, a disk error), 64 usage error;\n"
    "a run in a window ends with the same statuses.\n"
    "Uninstalling: 0 everything removed, 1 no such product or its record\n"
    "unreadable, 2 something kept (listed on standard error and in the log).\n"
    "\n"
    "INSTALL_NO_RESTART=1 in the environment turns logging out and restarting\n"
    "into a message. Every installation is recorded in\n"
    "$XDG_DATA_HOME/install-records (with a copy of this program) so that it can\n"
    "be uninstalled; INSTALL_NO_RECORD=1 installs without a record.\n";

// Name, alias, value, unattended only, install only, help, new block.
constexpr InstallOption kOptions[] = {
    {"--unattended", "", "", false, false, ""},
    {"--target", "", "=DIR", true, true,
     "install into DIR (a DOS path such as C:\\APP\\);\ndefault: the script's own target"},
    {"--optional", "", "=LIST", true, false,
     "the optional groups to install, such as 1,3, or\nnone; default: all"},
    {"--group", "", "=NAME", true, true, "name the first menu group NAME"},
    {"--no-group", "", "", true, true,
     "make no menu group or entry\n(both answer the group question; a script that\ndoes not "
     "ask it keeps its groups)"},
    {"--finish", "", "=yes|no", true, true,
     "the answer to the last question (run the program,\nlog out, restart); default: no"},
    {"--log", "", "=FILE", true, false,
     "list in FILE every file copied, INI entry written and\nmenu entry made, and each "
     "failure with its reason"},
    {"--disk", "", "=DIR", true, true,
     "look for a disk asked for in DIR (may be given more\nthan once)"},
    {"--help", "-h", "", false, false, "show this text"},
    {"--uninstall", "", " PRODUCT", false, false,
     "take back the installation of PRODUCT (its name, as\n--list-installed shows it): every "
     "file, INI entry,\nmenu entry and folder it made, except what was\nchanged since, which "
     "is kept and named; with\n--unattended without questions or a window",
     true},
    {"--list-installed", "", "", false, false, "list the products that can be uninstalled"},
};

// The column where the descriptions of --help begin.
constexpr size_t kHelpColumn = 23;

std::string MakeHelp() {
    std::string help(kUsage);
    for (const InstallOption& o : kOptions) {
        if (o.Help.empty()) {
            continue;
        }
        if (o.NewBlock) {
            help += "\n";
        }
        std::string label = "  ";
        if (!o.Alias.empty()) {
            label += std::string(o.Alias) + ", ";
        }
        label += std::string(o.Name) + std::string(o.Value);
        // Pads the label to the description column, but by two blanks at least. "  --uninstall
        // PRODUCT" is 21 characters and just fits the 23; a longer label would push its first line
        // to the right.
        label.resize(std::max(label.size() + 2, kHelpColumn), ' ');
        std::string_view rest = o.Help;
        // Each piece between newlines becomes a line, the first behind the label and the others
        // behind blanks. The last piece has no newline, so `end` is npos, the whole rest is added
        // and the loop ends.
        for (bool first = true; !rest.empty(); first = false) {
            const size_t end = rest.find('\n');
            help += first ? label : std::string(kHelpColumn, ' ');
            help += rest.substr(0, end);
            help += "\n";
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
    help += kTrailer;
    return help;
}

// The option `arg` names, with its value; null for none.
const InstallOption* FindOption(std::string_view arg, bool hasNext, bool* takesNext,
                                std::string* value) {
    *takesNext = false;
    for (const InstallOption& o : kOptions) {
        if (arg == o.Name || (!o.Alias.empty() && arg == o.Alias)) {
            if (o.Value.empty()) {
                return &o;
            }
            // The value is the next argument. When there is none, `takesNext` stays false and the
            // value empty, which the parser then refuses.
            if (o.Value[0] == ' ') {
                *takesNext = hasNext;
                return &o;
            }
            // A bare "--target" thus matches no row and is reported as an unknown option.
            continue;  // "=VALUE" must be joined
        }
        // The '=' must follow the name directly, so "--targets=X" does not pass for "--target".
        // Rows with a blank-separated value come here too, which makes "--uninstall=NAME" work,
        // while "--help=x" finds nothing because that row takes no value.
        if (!o.Value.empty() && arg.size() > o.Name.size() &&
            arg.substr(0, o.Name.size()) == o.Name && arg[o.Name.size()] == '=') {
            *value = std::string(arg.substr(o.Name.size() + 1));
            return &o;
        }
    }
    return nullptr;
}

Status Usage(std::string message) {
    return Status::Failure(Status::Kind::kInvalid, std::string(), std::move(message));
}

// Reads "none" or single digits 1 to 3 parted by commas. All groups are cleared first, so those
// not named are off: "1,3" gives true, false, true. Order and repeats do not matter. After a false
// result `out` may be partly filled.
bool ParseGroups(const std::string& list, std::array<bool, 3>* out) {
    *out = {false, false, false};
    if (list == "none") {
        return true;
    }
    if (list.empty()) {
        return false;
    }
    size_t i = 0;
    while (i < list.size()) {
        const char c = list[i];
        if (c < '1' || c > '3') {
            return false;
        }
        (*out)[static_cast<size_t>(c - '1')] = true;
        ++i;
        if (i < list.size()) {
            // After a digit only the end or a comma with more behind it will do: "12" and "1,"
            // fail here, and "1,,2" fails at the digit test of the next round.
            if (list[i] != ',' || i + 1 == list.size()) {
                return false;
            }
            ++i;
        }
    }
    return true;
}

}  // namespace

std::span<const InstallOption> InstallOptionTable() {
    return kOptions;
}

bool IsUnattendedOnlyOption(std::string_view arg) {
    bool takesNext = false;
    std::string value;
    // The argument must be spelled with its value to count: "--target=C:\APP" gives true, a bare
    // "--target" false.
    const InstallOption* o = FindOption(arg, false, &takesNext, &value);
    return o != nullptr && o->UnattendedOnly;
}

const std::string& InstallHelp() {
    // Built on the first call and kept, so the returned reference stays good for later callers.
    static const std::string help = MakeHelp();
    return help;
}

Status ParseInstallOptions(const std::vector<std::string>& args, InstallOptions* out) {
    InstallOptions o;
    bool unattendedOnly = false;
    bool scriptSeen = false;
    bool installOnly = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument counts as the script, hence the separate `scriptSeen`; testing
        // `o.Script` for emptiness would let a second script through. A lone "-" is handled as an
        // unknown option.
        if (arg.empty() || arg[0] != '-') {
            if (scriptSeen) {
                return Usage("only one script may be given");
            }
            o.Script = arg;
            scriptSeen = true;
            installOnly = true;
            continue;
        }
        bool takesNext = false;
        std::string value;
        const InstallOption* option = FindOption(arg, i + 1 < args.size(), &takesNext, &value);
        if (option == nullptr) {
            return Usage("unknown option " + arg);
        }
        if (takesNext) {
            // Steps past the value so that the loop does not read it again as a script. It is
            // taken as it stands, even with a leading '-'.
            value = args[++i];
        }
        // Only noted here and judged after the loop, so --unattended may come after the options
        // that need it.
        unattendedOnly = unattendedOnly || option->UnattendedOnly;
        installOnly = installOnly || option->InstallOnly;
        // A new table row needs a branch below as well; without one the option would be accepted
        // and have no effect.
        const std::string_view name = option->Name;
        if (name == "--uninstall") {
            if (value.empty()) {
                return Usage("--uninstall needs a product");
            }
            o.Uninstall = value;
        } else if (name == "--list-installed") {
            o.ListInstalled = true;
        } else if (name == "--help") {
            o.Help = true;
        } else if (name == "--unattended") {
            o.Unattended = true;
        } else if (name == "--target") {
            if (value.empty()) {
                return Usage("--target needs a directory");
            }
            o.Target = value;
        } else if (name == "--optional") {
            if (!ParseGroups(value, &o.Optional)) {
                return Usage("--optional takes a list of 1, 2 and 3 such as 1,3, or none");
            }
            o.OptionalGiven = true;
        } else if (name == "--group") {
            if (value.find_first_not_of(" \t") == std::string::npos) {
                return Usage("--group needs a name");
            }
            o.Group = value;
        } else if (name == "--no-group") {
            o.NoGroup = true;
        } else if (name == "--finish") {
            if (value != "yes" && value != "no") {
                return Usage("--finish takes yes or no");
            }
            o.Finish = value == "yes";
        } else if (name == "--disk") {
            if (value.empty()) {
                return Usage("--disk needs a folder");
            }
            // Repeats add up here, in the order given; for the other options with a value the last
            // one wins.
            o.Disks.push_back(value);
        } else if (name == "--log") {
            if (value.empty()) {
                return Usage("--log needs a file");
            }
            o.Log = value;
        }
    }
    // The flag comes from the table and from a script argument. --unattended and --log do not set
    // it, so both may stand beside --uninstall.
    if ((o.Uninstall || o.ListInstalled) && installOnly) {
        return Usage("--uninstall and --list-installed take no script and no installation options");
    }
    if (o.Uninstall && o.ListInstalled) {
        return Usage("--uninstall and --list-installed exclude each other");
    }
    if (o.Group && o.NoGroup) {
        return Usage("--group and --no-group exclude each other");
    }
    // --help lifts this check alone; malformed values and the conflicts above are still refused
    // beside it.
    if (unattendedOnly && !o.Unattended && !o.Help) {
        return Usage("this option needs --unattended");
    }
    *out = std::move(o);
    return Status::Ok();
}

Status CheckOptionalGroups(const InstallOptions& options, int optionalGroupCount) {
    // Without --optional all three groups are true by default, so the check below would wrongly
    // refuse a script that has fewer.
    if (!options.OptionalGiven) {
        return Status::Ok();
    }
    // A negative count is treated as no groups.
    const int count = optionalGroupCount < 0 ? 0 : optionalGroupCount;
    for (int k = 1; k <= 3; ++k) {
        // With "1,3" and a script of two groups, 1 passes and 3 fails: "--optional names group 3,
        // but the script has 2 optional groups".
        if (options.Optional[static_cast<size_t>(k - 1)] && k > count) {
            return Usage("--optional names group " + std::to_string(k) + ", but the script has " +
                         std::to_string(count > 3 ? 3 : count) + " optional group" +
                         (count == 1 ? "" : "s"));
        }
    }
    return Status::Ok();
}
