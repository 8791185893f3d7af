/*
 * Turns the script's groups and items into Program Manager commands and sends them through
 * ProgmanClient. Each chosen group is created, shown and then filled, and this order matters:
 * AddItem names no group, so the items go to the group that is active. Arguments are built as
 * comma-separated text of at most kArgumentsMax bytes, with each text field quoted on its own
 * before it is joined to the rest.
 */
#include "installer/program_groups.h"

#include <string_view>

#include "installer/is_chosen.h"
#include "platform/text.h"
#include "script/path_resolver.h"
#include "script/script_format.h"

namespace {

constexpr size_t kArgumentsMax = 512;
constexpr int16_t kShowNormal = 201;
constexpr int16_t kShowMinimized = 202;
constexpr int16_t kShowMaximized = 203;

// Appends as much of `tail` as keeps `text` within `max` bytes.
void Append(std::string& text, std::string_view tail, size_t max) {
    // Once the text is full, further pieces are dropped silently; the test also keeps the
    // subtraction below from wrapping.
    if (text.size() < max) {
        text.append(tail.substr(0, BoundedLength(tail, max - text.size())));
    }
}

// `text` as one argument of a command: in double quotes when a comma, a
// parenthesis or a square bracket would end or split it, or blanks at its
// ends would be dropped. A text that holds a double quote (the syntax has
// no escape for one) or is quoted already goes as it is.
std::string QuotedArgument(std::string_view text) {
    // The length test keeps a single double quote from counting as both the opening and the
    // closing one.
    const bool quoted = text.size() >= 2 && text.front() == '"' && text.back() == '"';
    // Tools (32) has parentheses and becomes "Tools (32)", while Tools goes unchanged.
    const bool needs = text.find_first_of(",()[]") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!needs || quoted || text.find('"') != std::string_view::npos) {
        return std::string(text);
    }
    return "\"" + std::string(text) + "\"";
}

// Zero adds nothing, which leaves the field empty between its commas, so the later fields keep
// their positions.
void AppendNumber(std::string& text, long number, size_t max) {
    if (number != 0) {
        Append(text, std::to_string(number), max);
    }
}

}  // namespace

bool CreateProgramGroups(InstallerServices& services, ProgmanClient& client,
                         FullScreenWindowHost& main) {
    services.Context.Script->Groups.ForEach(
        [&](ScriptGroup& group) { InstallGroup(services, client, main, group); });
    return true;
}

void InstallGroup(InstallerServices& services, ProgmanClient& client, FullScreenWindowHost& main,
                  ScriptGroup& group) {
    if (!IsChosen(*services.Context.Script, group.Condition, kGroupRequired)) {
        return;
    }
    std::string arguments = Bounded(QuotedArgument(group.Name.View()), kArgumentsMax);
    if (group.GroupFile.Present()) {
        Append(arguments, ",", kArgumentsMax);
        Append(arguments, QuotedArgument(group.GroupFile.View()), kArgumentsMax);
    }
    // Done before the first command, so that the main window does not cover the group as it opens.
    if (group.ShowCode != kShowMinimized) {
        main.Minimize();
    }
    client.ExecuteCommand("CreateGroup", arguments);

    // Built afresh from the name, since the group file belongs to CreateGroup only.
    arguments = Bounded(QuotedArgument(group.Name.View()), kArgumentsMax);
    switch (group.ShowCode) {
        case kShowNormal:
            Append(arguments, ",1", kArgumentsMax);
            break;
        case kShowMinimized:
            Append(arguments, ",2", kArgumentsMax);
            break;
        case kShowMaximized:
            Append(arguments, ",3", kArgumentsMax);
            break;
        // With any other code ShowGroup is sent with the name alone.
        default:
            break;
    }
    client.ExecuteCommand("ShowGroup", arguments);

    group.Items.ForEach(
        [&](ScriptProgramItem& item) { InstallProgramItem(services, client, item); });
}

void InstallProgramItem(InstallerServices& services, ProgmanClient& client,
                        ScriptProgramItem& item) {
    if (!IsChosen(*services.Context.Script, item.Condition, kItemRequired)) {
        return;
    }
    // Must precede ComposeAddItemArgs, which reads the paths from the same item.
    ResolveItemPaths(services.Context, item);
    client.ExecuteCommand("AddItem", ComposeAddItemArgs(item, kArgumentsMax));
}

std::string ComposeAddItemArgs(const ProgramItem& item, size_t max) {
    std::string args;
    Append(args, QuotedArgument(item.CommandLine.View()), max);
    Append(args, ",", max);
    Append(args, QuotedArgument(item.Title.Present() ? item.Title.View() : item.Name.View()), max);
    Append(args, ",", max);
    Append(args, QuotedArgument(item.IconFile.View()), max);
    Append(args, ",", max);
    AppendNumber(args, item.IconIndex, max);
    Append(args, ",", max);
    AppendNumber(args, item.X, max);
    Append(args, ",", max);
    AppendNumber(args, item.Y, max);
    Append(args, ",", max);
    Append(args, QuotedArgument(item.WorkDir.View()), max);
    Append(args, ",", max);
    AppendNumber(args, item.HotKey, max);
    if (item.Minimized != 0) {
        Append(args, ",1", max);
    }
    // Item A.EXE with title A and nothing else set gives "A.EXE,A,,,,,,", which is cut to
    // "A.EXE,A". When the item starts minimised, the text ends in ",1" and every comma stays to
    // hold that field in ninth place.
    while (!args.empty() && args.back() == ',') {
        args.pop_back();
    }
    return args;
}
