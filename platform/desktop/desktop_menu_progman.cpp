/*
 * Carries out Program Manager execute strings by writing freedesktop menu files. Execute parses
 * the text, passes every command through Check before running the first, then runs them in order.
 * CreateGroup and ShowGroup set group_, which AddItem reads, so one of them has to succeed before
 * an item can be added, in the same Execute or an earlier one. A group is a pair of files, a
 * .directory and a .menu, tied to its entries by a category made from the group's id.
 * AddProgramEntry writes an entry for a group passed by name and leaves group_ alone.
 */
#include "platform/desktop/desktop_menu_progman.h"

#include <sys/stat.h>

#include "platform/desktop/command_words.h"
#include "platform/desktop/desktop_database.h"
#include "platform/desktop/desktop_entry_text.h"
#include "platform/desktop/icon_image.h"
#include "platform/files/atomic_file.h"
#include "platform/files/make_directories.h"
#include "platform/text.h"

namespace {

// Every file name starts with this vendor prefix.
constexpr char kVendor[] = "progman";
// The icon of an item whose own icon the desktop cannot show.
constexpr char kGenericIcon[] = "application-x-executable";

// An optional number argument: empty, or decimal digits with an optional
// minus sign.
bool IsNumberOrEmpty(std::string_view s) {
    if (s.empty()) {
        return true;
    }
    if (s.front() == '-') {
        s.remove_prefix(1);
    }
    // Tested after the sign is taken off, so a lone "-" is refused, and the sign does not count
    // towards the limit of ten digits.
    if (s.empty() || s.size() > 10) {
        return false;
    }
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// A group name needs more than blanks.
bool IsBlankName(std::string_view s) {
    return s.find_first_not_of(' ') == std::string_view::npos;
}

// A command refused for `why`: one this menu cannot carry out.
Status Refused(std::string why, Status::Kind kind = Status::Kind::kInvalid) {
    return Status::Failure(kind, "", std::move(why));
}

// stat follows symbolic links, so a link to a regular file counts; a path that cannot be examined
// counts as no file.
bool IsFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The id names both files of a group and its category, so names for which FileNamePart gives the
// same text are one group.
std::string GroupId(std::string_view name) {
    return std::string(kVendor) + "-" + FileNamePart(name);
}

// The id progman-tools gives X-progman-tools. MenuFileText and the entry writers must both take
// the category from here, or a group's submenu would not find its entries.
std::string GroupCategory(const std::string& id) {
    return "X-" + id;
}

// Holds the group's name as the user is to see it; the file itself is named by the id.
std::string DirectoryFileText(std::string_view name) {
    return "[Desktop Entry]\n"
           "Type=Directory\n"
           "Version=1.0\n"
           "Name=" +
           EscapeDesktopValue(ShowAsText(name)) +
           "\n"
           "Icon=folder\n";
}

// Ids are made of [a-z0-9-] only, so they need no XML escapes.
std::string MenuFileText(const std::string& id) {
    // The inner menu takes its title and icon from the .directory file and collects entries by
    // category, so adding an item later needs no change to this file.
    return "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
           "<Menu>\n"
           "  <Name>Applications</Name>\n"
           "  <Menu>\n"
           "    <Name>" +
           id +
           "</Name>\n"
           "    <Directory>" +
           id +
           ".directory</Directory>\n"
           "    <Include>\n"
           "      <Category>" +
           GroupCategory(id) +
           "</Category>\n"
           "    </Include>\n"
           "  </Menu>\n"
           "</Menu>\n";
}

Status WriteInto(const std::string& dir, const std::string& name, const std::string& text,
                 MenuFileObserver* observer) {
    const std::string path = dir + "/" + name;
    // Told before MakeDirectories runs, so the observer can still see which folders are missing.
    // On a failure below, this call is not followed by MenuFileWritten.
    if (observer != nullptr) {
        observer->WillWriteMenuFile(path);
    }
    Status status = MakeDirectories(dir, 0700);
    if (status) {
        status = WriteFileAtomic(path, text);
    }
    if (!status) {
        return status.FoldWhat();
    }
    if (observer != nullptr) {
        observer->MenuFileWritten(path);
    }
    return Status::Ok();
}

// "/c/app/a.exe" gives "/c/app", "/a.exe" gives "/" rather than an empty string, and a path
// without a slash gives "".
std::string ParentDir(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return std::string();
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

DesktopMenuProgman::DesktopMenuProgman(XdgBaseDirs dirs, DosPathMapper mapDosPath)
    : dirs_(std::move(dirs)), mapDosPath_(std::move(mapDosPath)) {}

std::string DesktopMenuProgman::ApplicationsDir() const {
    return dirs_.DataHome + "/applications";
}

std::string DesktopMenuProgman::DirectoriesDir() const {
    return dirs_.DataHome + "/desktop-directories";
}

std::string DesktopMenuProgman::MergedMenusDir() const {
    return dirs_.ConfigHome + "/menus/applications-merged";
}

bool DesktopMenuProgman::Execute(std::string_view text) {
    lastError_.clear();
    // No user folders (no home): there is nowhere to write a menu, and
    // nothing is written anywhere else.
    if (dirs_.DataHome.empty() || dirs_.DataHome[0] != '/' || dirs_.ConfigHome.empty() ||
        dirs_.ConfigHome[0] != '/') {
        lastError_ = "there are no XDG data and config folders to put menus in";
        return false;
    }
    std::vector<DdeCommand> commands;
    if (const Status status = ParseDdeExecute(text, &commands); !status) {
        lastError_ = "malformed execute: " + status.ToString();
        return false;
    }
    // Checking all commands first means that a bad last command leaves nothing written. Whether a
    // group exists is left to the run, because an earlier command of the same text may create it.
    for (const auto& cmd : commands) {
        if (const Status status = Check(cmd); !status) {
            lastError_ = cmd.Name + ": " + status.ToString();
            return false;
        }
    }
    Status status;
    bool itemsWritten = false;
    for (const auto& cmd : commands) {
        if (EqualNoCase(cmd.Name, "CreateGroup")) {
            status = CreateGroup(cmd.Args);
        } else if (EqualNoCase(cmd.Name, "ShowGroup")) {
            status = ShowGroup(cmd.Args);
        } else {
            // Check has refused every other name, so this can only be AddItem; a new command needs
            // a branch both there and here.
            status = AddItem(cmd.Args);
            itemsWritten = itemsWritten || status.IsOk();
        }
        if (!status) {
            lastError_ = cmd.Name + ": " + status.ToString();
            break;
        }
    }
    // Done once for all items, and also after a later command failed, because the entries written
    // before it stay in place.
    if (itemsWritten && updateDatabase_) {
        UpdateDesktopDatabase(ApplicationsDir());
    }
    return status.IsOk();
}

// Looks at names and arguments only, never at files or group_, so its answer does not depend on
// the commands that run before this one.
Status DesktopMenuProgman::Check(const DdeCommand& cmd) const {
    const auto& a = cmd.Args;
    if (EqualNoCase(cmd.Name, "CreateGroup")) {
        if (a.empty() || a.size() > 2 || IsBlankName(a[0])) {
            return Refused("needs a group name and at most a group file");
        }
        return Status::Ok();
    }
    if (EqualNoCase(cmd.Name, "ShowGroup")) {
        if (a.empty() || a.size() > 2 || IsBlankName(a[0]) ||
            (a.size() == 2 && !IsNumberOrEmpty(a[1]))) {
            return Refused("needs a group name and at most a show command number");
        }
        return Status::Ok();
    }
    if (EqualNoCase(cmd.Name, "AddItem")) {
        if (a.empty() || a.size() > 9 || a[0].empty()) {
            return Refused("needs a command line and at most eight more arguments");
        }
        // Index 6 is the working directory, the one text among these arguments. The message counts
        // from 1: a bad value at index 4 is reported as argument 5.
        for (size_t i = 3; i < a.size(); ++i) {
            if (i != 6 && !IsNumberOrEmpty(a[i])) {
                return Refused("argument " + std::to_string(i + 1) + " is not a number");
            }
        }
        return Status::Ok();
    }
    return Refused("unknown command");
}

// Both halves are needed; a group with one file missing counts as absent until CreateGroup writes
// that file.
bool DesktopMenuProgman::GroupExists(const std::string& id) const {
    return IsFile(DirectoriesDir() + "/" + id + ".directory") &&
           IsFile(MergedMenusDir() + "/" + id + ".menu");
}

Status DesktopMenuProgman::CreateGroup(const std::vector<std::string>& args) {
    const std::string id = GroupId(args[0]);
    // An existing group is found again and left as it is; only a missing
    // half is written.
    const std::string directory = id + ".directory";
    if (!IsFile(DirectoriesDir() + "/" + directory)) {
        if (Status status =
                WriteInto(DirectoriesDir(), directory, DirectoryFileText(args[0]), observer_);
            !status) {
            return status;
        }
    }
    const std::string menu = id + ".menu";
    if (!IsFile(MergedMenusDir() + "/" + menu)) {
        if (Status status = WriteInto(MergedMenusDir(), menu, MenuFileText(id), observer_);
            !status) {
            return status;
        }
    }
    // Set only when both files are in place; after a failure the earlier current group stays
    // current.
    group_ = id;
    return Status::Ok();
}

Status DesktopMenuProgman::ShowGroup(const std::vector<std::string>& args) {
    const std::string id = GroupId(args[0]);
    if (!GroupExists(id)) {
        return Refused("no group " + args[0], Status::Kind::kNotFound);
    }
    group_ = id;
    return Status::Ok();
}

std::string DesktopMenuProgman::MapWord(const std::string& word) const {
    // An empty std::function throws when called, so without a mapper every word counts as
    // unmapped.
    if (!IsAbsoluteDosPath(word) || !mapDosPath_) {
        return std::string();
    }
    return mapDosPath_(word);
}

Status DesktopMenuProgman::AddItem(const std::vector<std::string>& args) {
    auto arg = [&args](size_t i) -> const std::string& {
        // Static because a reference to it is returned. An argument left out and one given empty
        // read the same from here on.
        static const std::string kNone;
        return i < args.size() ? args[i] : kNone;
    };
    // group_ outlives a single Execute, so the group's files may have been removed since it was
    // set.
    if (group_.empty() || !GroupExists(group_)) {
        return Refused("no group was created or shown", Status::Kind::kNotFound);
    }

    std::vector<std::string> words = SplitCommandWords(arg(0));
    if (words.empty()) {
        return Refused("empty command line");
    }
    // Kept as written, since the loop replaces words[0] with its mapped path while the title and
    // icon below start from the original word.
    const std::string program = words[0];
    std::string programPath;
    // Each word is mapped by itself, so a path among the arguments is translated too, and a word
    // that does not map stays as it is. The UTF-8 test comes after mapping because the mapped text
    // is what the entry will hold.
    for (size_t i = 0; i < words.size(); ++i) {
        std::string mapped = MapWord(words[i]);
        if (!mapped.empty()) {
            if (i == 0) {
                programPath = mapped;
            }
            words[i] = std::move(mapped);
        }
        if (!IsValidUtf8(words[i])) {
            return Refused("the command line is not UTF-8 text");
        }
    }
    // The desktop entry format does not allow '=' in the program's name. This tests the mapped
    // path, so a folder name can cause the refusal too.
    if (words[0].find('=') != std::string::npos) {
        return Refused("a program name holding '=' cannot be run from a menu");
    }

    const std::string name = arg(1).empty() ? ProgramTitle(program) : arg(1);

    // The working directory: the one given when it maps, else the program's.
    std::string workDir;
    if (!arg(6).empty()) {
        workDir = MapWord(arg(6));
    } else if (!programPath.empty()) {
        workDir = ParentDir(programPath);
    }
    // Only the Path line is given up here, whereas bad text in the command line refuses the whole
    // item.
    if (!IsValidUtf8(workDir)) {
        workDir.clear();
    }

    // The icon: the icon file, or the program itself, when it is an image.
    std::string icon = MapWord(arg(2).empty() ? program : arg(2));
    // A program file is no image, so an item without an icon argument normally ends up with the
    // generic icon.
    if (icon.empty() || !IsValidUtf8(icon) || !IsDesktopIconImage(icon)) {
        icon = kGenericIcon;
    }

    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    text += "Name=" + EscapeDesktopValue(ShowAsText(name)) + "\n";
    text += "Exec=" + ExecValue(words) + "\n";
    if (!workDir.empty()) {
        text += "Path=" + EscapeDesktopValue(workDir) + "\n";
    }
    text += "Icon=" + EscapeDesktopValue(icon) + "\n";
    text += "Terminal=false\n";
    // This line puts the entry into the submenu; the list format ends each category with ';'.
    text += "Categories=" + GroupCategory(group_) + ";\n";
    text += "NoDisplay=false\n";

    // The group is part of the file name, so equal item names in two groups do not collide, while
    // the same name in one group replaces the earlier entry.
    const std::string file = group_ + "_" + FileNamePart(name) + ".desktop";
    return WriteInto(ApplicationsDir(), file, text, observer_);
}

// Works apart from Execute: it neither reads nor sets group_ or lastError_, and reports only
// through its Status. The entry gets no Path line, and `icon` is written without looking at the
// file.
Status DesktopMenuProgman::AddProgramEntry(std::string_view group, std::string_view name,
                                           const std::vector<std::string>& argv,
                                           std::string_view icon) {
    const std::string id = GroupId(group);
    if (!GroupExists(id)) {
        return Refused("no group " + std::string(group), Status::Kind::kNotFound);
    }
    if (argv.empty()) {
        return Refused("empty command line");
    }
    for (const std::string& word : argv) {
        if (!IsValidUtf8(word)) {
            return Refused("the command line is not UTF-8 text");
        }
    }
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    text += "Name=" + EscapeDesktopValue(ShowAsText(name)) + "\n";
    text += "Exec=" + ExecValue(argv) + "\n";
    text += "Icon=" + EscapeDesktopValue(icon) + "\n";
    text += "Terminal=false\n";
    text += "Categories=" + GroupCategory(id) + ";\n";
    text += "NoDisplay=false\n";
    const std::string file = id + "_" + FileNamePart(name) + ".desktop";
    if (Status status = WriteInto(ApplicationsDir(), file, text, observer_); !status) {
        return status;
    }
    // Runs once per call here, not once per batch as in Execute.
    if (updateDatabase_) {
        UpdateDesktopDatabase(ApplicationsDir());
    }
    return Status::Ok();
}
