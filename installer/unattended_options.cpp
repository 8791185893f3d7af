#include "installer/unattended_options.h"

#include <string_view>

const char* const kInstallHelp =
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
    "waits for it to end.\n"
    "  --target=DIR         install into DIR (a DOS path such as C:\\APP\\);\n"
    "                       default: the script's own target\n"
    "  --optional=LIST      the optional groups to install, such as 1,3, or\n"
    "                       none; default: all\n"
    "  --group=NAME         name the first menu group NAME\n"
    "  --no-group           make no menu group or entry\n"
    "                       (both answer the group question; a script that\n"
    "                       does not ask it keeps its groups)\n"
    "  --finish=yes|no      the answer to the last question (run the program,\n"
    "                       log out, restart); default: no\n"
    "  --log=FILE           list in FILE every file copied, INI entry written and\n"
    "                       menu entry made, and each failure with its reason\n"
    "  --disk=DIR           look for a disk asked for in DIR (may be given more\n"
    "                       than once)\n"
    "  -h, --help           show this text\n"
    "\n"
    "  --uninstall PRODUCT  take back the installation of PRODUCT (its name, as\n"
    "                       --list-installed shows it): every file, INI entry,\n"
    "                       menu entry and folder it made, except what was\n"
    "                       changed since, which is kept and named; with\n"
    "                       --unattended without questions or a window\n"
    "  --list-installed     list the products that can be uninstalled\n"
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

namespace {

bool Value(std::string_view arg, std::string_view name, std::string* value) {
    if (arg.substr(0, name.size()) != name) {
        return false;
    }
    *value = std::string(arg.substr(name.size()));
    return true;
}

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
            if (list[i] != ',' || i + 1 == list.size()) {
                return false;
            }
            ++i;
        }
    }
    return true;
}

}  // namespace

bool ParseInstallOptions(const std::vector<std::string>& args, InstallOptions* out,
                         std::string* err) {
    InstallOptions o;
    bool unattendedOnly = false;
    std::string value;
    bool scriptSeen = false;
    bool installOnly = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--uninstall" || Value(arg, "--uninstall=", &value)) {
            if (arg == "--uninstall") {
                value = i + 1 < args.size() ? args[++i] : std::string();
            }
            if (value.empty()) {
                *err = "--uninstall needs a product";
                return false;
            }
            o.Uninstall = value;
        } else if (arg == "--list-installed") {
            o.ListInstalled = true;
        } else if (arg == "--help" || arg == "-h") {
            o.Help = true;
        } else if (arg == "--unattended") {
            o.Unattended = true;
        } else if (Value(arg, "--target=", &value)) {
            if (value.empty()) {
                *err = "--target needs a directory";
                return false;
            }
            o.Target = value;
            unattendedOnly = true;
            installOnly = true;
        } else if (Value(arg, "--optional=", &value)) {
            if (!ParseGroups(value, &o.Optional)) {
                *err = "--optional takes a list of 1, 2 and 3 such as 1,3, or none";
                return false;
            }
            o.OptionalGiven = true;
            unattendedOnly = true;
        } else if (Value(arg, "--group=", &value)) {
            if (value.find_first_not_of(" \t") == std::string::npos) {
                *err = "--group needs a name";
                return false;
            }
            o.Group = value;
            unattendedOnly = true;
            installOnly = true;
        } else if (arg == "--no-group") {
            o.NoGroup = true;
            unattendedOnly = true;
            installOnly = true;
        } else if (Value(arg, "--finish=", &value)) {
            if (value != "yes" && value != "no") {
                *err = "--finish takes yes or no";
                return false;
            }
            o.Finish = value == "yes";
            unattendedOnly = true;
            installOnly = true;
        } else if (Value(arg, "--disk=", &value)) {
            if (value.empty()) {
                *err = "--disk needs a folder";
                return false;
            }
            o.Disks.push_back(value);
            unattendedOnly = true;
            installOnly = true;
        } else if (Value(arg, "--log=", &value)) {
            if (value.empty()) {
                *err = "--log needs a file";
                return false;
            }
            o.Log = value;
            unattendedOnly = true;
        } else if (!arg.empty() && arg[0] == '-') {
            *err = "unknown option " + arg;
            return false;
        } else if (scriptSeen) {
            *err = "only one script may be given";
            return false;
        } else {
            o.Script = arg;
            scriptSeen = true;
            installOnly = true;
        }
    }
    if ((o.Uninstall || o.ListInstalled) && installOnly) {
        *err = "--uninstall and --list-installed take no script and no installation options";
        return false;
    }
    if (o.Uninstall && o.ListInstalled) {
        *err = "--uninstall and --list-installed exclude each other";
        return false;
    }
    if (o.Group && o.NoGroup) {
        *err = "--group and --no-group exclude each other";
        return false;
    }
    if (unattendedOnly && !o.Unattended && !o.Help) {
        *err = "this option needs --unattended";
        return false;
    }
    *out = std::move(o);
    return true;
}

std::string CheckOptionalGroups(const InstallOptions& options, int optionalGroupCount) {
    if (!options.OptionalGiven) {
        return std::string();
    }
    const int count = optionalGroupCount < 0 ? 0 : optionalGroupCount;
    for (int k = 1; k <= 3; ++k) {
        if (options.Optional[static_cast<size_t>(k - 1)] && k > count) {
            return "--optional names group " + std::to_string(k) + ", but the script has " +
                   std::to_string(count > 3 ? 3 : count) + " optional group" +
                   (count == 1 ? "" : "s");
        }
    }
    return std::string();
}
