/*
 * Turns the location kinds of a script into actual paths, and fits group names to their length
 * limit. ResolvePath does the joining: it picks a base directory by kind, then adds subdirectory
 * and name, cutting at the limit on each step. ResolveItemPaths applies it to the fields of a
 * program item in place, and the source and destination functions apply it to files, giving both a
 * full path and one within the DOS limit.
 */
#include "script/path_resolver.h"

#include <cstdint>

#include "platform/dos/dos_path.h"
#include "platform/text.h"
#include "script/script_format.h"

namespace {

// Buffer of ResolveItemPaths, in bytes.
constexpr uint16_t kItemPathLimit = 129;
// Longest group name, and the longest quoted name's inside.
constexpr size_t kGroupNameMax = 30;
// Two less than kGroupNameMax, which leaves room for the two quotes.
constexpr size_t kQuotedNameMax = 28;

// Appends as much of `tail` as keeps `text` within `limit` bytes.
void AppendBounded(std::string& text, std::string_view tail, size_t limit) {
    // Also keeps the subtraction below from wrapping around when `text` is already at or over the
    // limit.
    if (text.size() >= limit) {
        return;
    }
    text.append(tail.substr(0, BoundedLength(tail, limit - text.size())));
}

std::string_view TargetDir(const ScriptContext& context) {
    return context.Script != nullptr ? context.Script->TargetDir.View() : std::string_view();
}

}  // namespace

int StripTrailing(std::string& text, char c) {
    int removed = 0;
    while (!text.empty() && text.back() == c) {
        text.pop_back();
        ++removed;
    }
    return removed;
}

std::string ResolvePath(const ScriptContext& context, uint16_t limit, int16_t kind,
                        const ScriptString& subdir, const ScriptString& name) {
    std::string path;
    switch (kind) {
        case kLocationTarget:
            path = Bounded(TargetDir(context), limit);
            break;
        case kLocationWindows:
            if (context.Directories != nullptr) {
                path = Bounded(context.Directories->WindowsDirectory(), limit);
            }
            break;
        case kLocationSystem:
            if (context.Directories != nullptr) {
                path = Bounded(context.Directories->SystemDirectory(), limit);
            }
            break;
        case kLocationTargetRoot:
            // The first three bytes are the drive root: "C:\APP" gives "C:\", which the steps
            // below strip to "C:" and end with one backslash again.
            path = Bounded(Bounded(TargetDir(context), limit), 3);
            break;
        case kLocationSource:
            path = Bounded(context.SourceDir.View(), limit);
            break;
        default:
            // An unknown kind leaves the base empty, as a missing script or directory provider
            // does, so the result starts with a lone backslash.
            break;
    }
    // Stripping first gives exactly one backslash after the base, whether or not it came with its
    // own. Without subdirectory and name the result still ends in it: "C:\APP" becomes "C:\APP\".
    StripTrailing(path, '\\');
    AppendBounded(path, "\\", limit);
    if (subdir.Present()) {
        AppendBounded(path, subdir.View(), limit);
        AppendBounded(path, "\\", limit);
    }
    if (name.Present()) {
        AppendBounded(path, name.View(), limit);
    }
    return path;
}

// Changes the item in place and joins the argument to the command line, so call it once per item:
// a second call would append the argument again.
void ResolveItemPaths(const ScriptContext& context, ScriptProgramItem& item) {
    const ScriptString none;
    if (item.CommandKind != kCommandKindBase + kItemKindUnchanged) {
        item.SetCommandLine(ResolvePath(context, kItemPathLimit,
                                        static_cast<int16_t>(item.CommandKind - kCommandKindBase),
                                        none, item.CommandLine));
    }
    // An absent argument is left alone, since ResolvePath would turn it into a bare directory that
    // then counts as an argument below.
    if (item.ArgumentKind != kArgumentKindBase + kItemKindUnchanged && item.Argument.Present()) {
        item.SetArgument(ResolvePath(context, kItemPathLimit,
                                     static_cast<int16_t>(item.ArgumentKind - kArgumentKindBase),
                                     none, item.Argument));
    }
    if (item.Argument.Present()) {
        // Joined only after both parts are resolved, as the base directory belongs before each of
        // them. The limit covers the whole line: a command of 100 bytes leaves at most 28 for the
        // argument after the space.
        std::string line = Bounded(item.CommandLine.View(), kItemPathLimit);
        AppendBounded(line, " ", kItemPathLimit);
        AppendBounded(line, item.Argument.View(), kItemPathLimit);
        item.SetCommandLine(line);
    }
    if (item.WorkDirKind != kWorkDirKindBase + kItemKindUnchanged) {
        item.SetWorkDir(ResolvePath(context, kItemPathLimit,
                                    static_cast<int16_t>(item.WorkDirKind - kWorkDirKindBase), none,
                                    item.WorkDir));
    }
    if (item.IconKind != kIconKindBase + kItemKindUnchanged) {
        item.SetIconFile(ResolvePath(context, kItemPathLimit,
                                     static_cast<int16_t>(item.IconKind - kIconKindBase), none,
                                     item.IconFile));
    }
}

void SetGroupName(ScriptGroup& group, const ScriptString& name) {
    // Done first, so an absent name clears the old one. `name` must therefore not be the group's
    // own Name.
    group.Name.Reset();
    if (!name.Present()) {
        return;
    }
    std::string_view whole = name.View();
    std::string text = Bounded(whole, kGroupNameMax);
    bool quoted = !text.empty() && text.front() == '"' && text.back() == '"';
    // Searches the whole name, not the cut text, so a comma past the 30th byte still brings
    // quotes. Tools (new) becomes "Tools (new)", while a name already in quotes is kept as it is.
    if (!quoted && whole.find_first_of(",[]()") != std::string_view::npos) {
        text = "\"" + Bounded(whole, kQuotedNameMax) + "\"";
    }
    group.Name.Set(text);
}

namespace {

// A limit no path reaches.
constexpr uint16_t kUncut = UINT16_MAX;

// The DOS path is resolved anew under its own limit, not clipped from Full, so each part is cut by
// ResolvePath's rules.
FilePath Resolve(const ScriptContext& context, int16_t kind, const ScriptString& subdir,
                 const ScriptString& name) {
    FilePath path;
    path.Full = ResolvePath(context, kUncut, kind, subdir, name);
    // Within the limit every step of the resolution is whole, so the cut
    // path is the full one.
    path.Dos = path.Full.size() <= kDosPathMax
                   ? path.Full
                   : ResolvePath(context, kDosPathMax, kind, subdir, name);
    return path;
}

}  // namespace

FilePath SourcePathOf(const ScriptContext& context, const ScriptFile& file) {
    return Resolve(context, kLocationSource, file.SourceSubdir, file.SourceName);
}

FilePath DestinationPathOf(const ScriptContext& context, const ScriptFile& file,
                           std::string_view name) {
    // Taking off the base gives the location kind that ResolvePath switches on. The last part is
    // the caller's `name`, not a name from the file record.
    return Resolve(context, static_cast<int16_t>(file.DestKind - kDestKindBase), file.DestSubdir,
                   ScriptString(name));
}
