#include "tools/mkinstall/script_builder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/clock.h"
#include "platform/dos/dos_path.h"
#include "platform/files/atomic_file.h"
#include "platform/szdd/szdd_compressor.h"
#include "platform/szdd/szdd_name.h"
#include "script/byte_channel.h"
#include "script/compare_no_case.h"
#include "script/ini_entry_list.h"
#include "script/object_stream.h"
#include "script/script_io.h"
#include "script/script_types.h"
#include "tools/mkinstall/first_disk.h"
#include "tools/mkinstall/output_tree.h"

namespace fs = std::filesystem;

namespace {

std::string At(const std::string& name, int line) {
    return name + ":" + std::to_string(line) + ": ";
}

// Builds a list with exactly these items, in this order, by writing its body
// and reading it back: the list type itself only inserts in key order.
template <class List, class Item>
bool MakeList(const std::vector<const Item*>& items, const ListSettings& s, List* out,
              std::string* err) {
    MemorySink sink;
    {
        ObjectStream w(sink, MkinstallTypes());
        w.WriteInt16(static_cast<int16_t>(items.size()));
        w.WriteInt16(s.Limit);
        w.WriteInt16(s.Delta);
        for (const Item* item : items) {
            w.WriteObject(item);
        }
        w.WriteByte(s.Duplicates);
        if (!w.Flush()) {
            *err = DescribeStreamStatus(w.Status(), w.ErrorInfo());
            return false;
        }
    }
    MemorySource source(sink.Bytes());
    ObjectStream r(source, MkinstallTypes());
    List list(r);
    if (r.Status() != kStreamOk) {
        *err = DescribeStreamStatus(r.Status(), r.ErrorInfo());
        return false;
    }
    *out = std::move(list);
    return true;
}

// Orders `entries` as the list will hold them and checks duplicates.
// `key` gives an entry's key text for messages, `compare` compares two.
template <class Entry, class Compare, class Describe>
bool Arrange(std::vector<Entry*>* entries, const ListSettings& s, const std::string& name,
             const char* what, Compare compare, Describe describe, std::string* err) {
    if (!s.Sorted) {
        return true;
    }
    std::stable_sort(entries->begin(), entries->end(),
                     [&](const Entry* a, const Entry* b) { return compare(*a, *b) < 0; });
    if (s.Duplicates != 0) {
        return true;
    }
    for (size_t i = 1; i < entries->size(); ++i) {
        if (compare(*(*entries)[i - 1], *(*entries)[i]) == 0) {
            *err = At(name, (*entries)[i]->Line) + "a second " + what + " " +
                   describe(*(*entries)[i]) + " (the first is on line " +
                   std::to_string((*entries)[i - 1]->Line) + "); the list allows no duplicates";
            return false;
        }
    }
    return true;
}

template <class Entry>
std::vector<Entry*> Pointers(std::vector<Entry>& v) {
    std::vector<Entry*> p;
    for (Entry& e : v) {
        p.push_back(&e);
    }
    return p;
}

template <class Entry, class Item>
std::vector<const Item*> Records(const std::vector<Entry*>& entries) {
    std::vector<const Item*> r;
    for (const Entry* e : entries) {
        r.push_back(e->Record.get());
    }
    return r;
}

std::string Quoted(std::string_view s) {
    std::string q;
    q.reserve(s.size() + 2);
    q += '\'';
    q.append(s);
    q += '\'';
    return q;
}

// A name that stays inside the directory it is joined to.
bool PlainName(std::string_view s) {
    if (s.empty() || s == "." || s == "..") {
        return false;
    }
    for (char c : s) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
}

// The relative folder of a DOS subdirectory (components split at
// backslashes or slashes), or false when a component is not a plain name.
bool SubdirPath(std::string_view subdir, fs::path* out) {
    *out = fs::path();
    size_t start = 0;
    while (start <= subdir.size()) {
        size_t sep = subdir.find_first_of("\\/", start);
        std::string_view part = subdir.substr(start, sep - start);
        start = sep == std::string_view::npos ? subdir.size() + 1 : sep + 1;
        if (part.empty() && (start > subdir.size())) {
            break;  // one trailing separator
        }
        if (!PlainName(part)) {
            return false;
        }
        *out /= std::string(part);
    }
    return true;
}

}  // namespace

const TypeRegistry& MkinstallTypes() {
    static const TypeRegistry* registry = [] {
        auto* r = new TypeRegistry;
        RegisterScriptTypes(*r);
        return r;
    }();
    return *registry;
}

bool AssembleScript(Manifest* m, const std::string& name, std::vector<const ManifestFile*>* files,
                    std::string* err) {
    auto by_text = [](auto field) {
        return [field](const auto& a, const auto& b) {
            return CompareNoCase(field(a).View(), field(b).View());
        };
    };
    std::string why;

    auto disks = Pointers(m->Disks);
    auto disk_key = [](const ManifestDisk& d) -> const ScriptString& { return d.Record->DiskId; };
    if (!Arrange(
            &disks, m->DiskList, name, "disk", by_text(disk_key),
            [&](const ManifestDisk& d) { return Quoted(disk_key(d).View()); }, err) ||
        !MakeList(Records<ManifestDisk, ScriptDisk>(disks), m->DiskList, &m->Root->Disks, &why)) {
        if (!why.empty()) {
            *err = name + ": disks: " + why;
        }
        return false;
    }

    auto file_entries = Pointers(m->Files);
    auto file_key = [](const ManifestFile& f) -> const ScriptString& {
        return f.Record->SourceName;
    };
    if (!Arrange(
            &file_entries, m->FileList, name, "file", by_text(file_key),
            [&](const ManifestFile& f) { return Quoted(file_key(f).View()); }, err) ||
        !MakeList(Records<ManifestFile, ScriptFile>(file_entries), m->FileList, &m->Root->Files,
                  &why)) {
        if (!why.empty()) {
            *err = name + ": files: " + why;
        }
        return false;
    }
    files->assign(file_entries.begin(), file_entries.end());

    auto group_key = [](const ManifestGroup& g) -> const ScriptString& { return g.Record->Name; };
    auto item_key = [](const ManifestItem& i) -> const ScriptString& { return i.Record->Name; };
    for (ManifestGroup& g : m->Groups) {
        auto items = Pointers(g.Items);
        if (!Arrange(
                &items, g.ItemList, name, "item", by_text(item_key),
                [&](const ManifestItem& i) { return Quoted(item_key(i).View()); }, err) ||
            !MakeList(Records<ManifestItem, ScriptProgramItem>(items), g.ItemList, &g.Record->Items,
                      &why)) {
            if (!why.empty()) {
                *err = At(name, g.Line) + "items: " + why;
            }
            return false;
        }
    }
    auto groups = Pointers(m->Groups);
    if (!Arrange(
            &groups, m->GroupList, name, "group", by_text(group_key),
            [&](const ManifestGroup& g) { return Quoted(group_key(g).View()); }, err) ||
        !MakeList(Records<ManifestGroup, ScriptGroup>(groups), m->GroupList, &m->Root->Groups,
                  &why)) {
        if (!why.empty()) {
            *err = name + ": groups: " + why;
        }
        return false;
    }

    auto inis = Pointers(m->IniEntries);
    if (!Arrange(
            &inis, m->IniList, name, "INI entry",
            [](const ManifestIni& a, const ManifestIni& b) {
                return IniEntryList::CompareEntries(*a.Record, *b.Record);
            },
            [](const ManifestIni& e) {
                return Quoted(e.Record->IniFile.View()) + " [" +
                       std::string(e.Record->Section.View()) + "] " + Quoted(e.Record->Key.View());
            },
            err) ||
        !MakeList(Records<ManifestIni, ScriptIniEntry>(inis), m->IniList, &m->Root->IniEntries,
                  &why)) {
        if (!why.empty()) {
            *err = name + ": INI entries: " + why;
        }
        return false;
    }
    return true;
}

namespace {

// A name that the installer uses as it stands: one DOS 8.3 name, neither
// cut nor a device, so two files never become one.
bool CheckDosName(std::string_view what, std::string_view value, const std::string& at,
                  std::string* err) {
    if (IsDosName(value)) {
        return true;
    }
    *err = at + std::string(what) + " '" + std::string(value) +
           "' is not a DOS 8.3 name (at most 8 characters, a dot and 3 more; no blanks, "
           "wildcards, ':' or \"+,;<=>[]|, and no device such as CON or LPT1)";
    return false;
}

// Every part of a subdirectory (split at backslashes or slashes; one
// trailing separator allowed) is a DOS 8.3 name.
bool CheckDosSubdir(std::string_view what, std::string_view subdir, const std::string& at,
                    std::string* err) {
    size_t start = 0;
    while (start <= subdir.size()) {
        const size_t sep = subdir.find_first_of("\\/", start);
        const std::string_view part = subdir.substr(start, sep - start);
        start = sep == std::string_view::npos ? subdir.size() + 1 : sep + 1;
        if (part.empty() && start > subdir.size() && !subdir.empty()) {
            break;  // one trailing separator
        }
        if (!IsDosName(part)) {
            *err = at + std::string(what) + " '" + std::string(subdir) + "': " +
                   (part.empty() ? std::string("an empty part")
                                 : "'" + std::string(part) + "' is not a DOS 8.3 name");
            return false;
        }
    }
    return true;
}

// The character a compressed file records for its name: the manifest's
// `last char`, else the last byte of the real file's name; -1 unknown.
int RecordedLastChar(const ManifestFile& f) {
    if (f.LastChar >= 0) {
        return f.LastChar;
    }
    const std::string real = fs::path(f.From).filename().string();
    return real.empty() ? -1 : static_cast<unsigned char>(real.back());
}

// The names on the disk and as installed, and every subdirectory part.
bool CheckFileNames(const Manifest& m, const std::string& name, std::string* err) {
    for (const ManifestFile& f : m.Files) {
        const ScriptFile& r = *f.Record;
        const std::string at = At(name, f.Line);
        if (!CheckDosName("file name", r.SourceName.View(), at, err)) {
            return false;
        }
        const int last = RecordedLastChar(f);
        if (f.Compress && last >= 0) {
            const std::string installed =
                SzddExpandedName(r.SourceName.Str(), true, static_cast<uint8_t>(last));
            if (!CheckDosName("installed name", installed, at, err)) {
                return false;
            }
        }
        if (r.SourceSubdir.Present() && !CheckDosSubdir("subdir", r.SourceSubdir.View(), at, err)) {
            return false;
        }
        if (r.DestSubdir.Present() && !CheckDosSubdir("dest dir", r.DestSubdir.View(), at, err)) {
            return false;
        }
    }
    return true;
}

// The sizes the writer stores per group must fit their signed 32-bit
// fields: a total that wraps would tell the installer there is nothing to
// copy.
bool CheckGroupSizes(const Manifest& m, const std::string& name, std::string* err) {
    int64_t totals[4] = {0, 0, 0, 0};
    for (const ManifestFile& f : m.Files) {
        const int16_t group = f.Record->Group;
        if (group >= 210 && group <= 213) {
            totals[group - 210] += f.Record->Size;
        }
    }
    static const char* const kWhat[] = {"the required files", "the files of optional group 1",
                                        "the files of optional group 2",
                                        "the files of optional group 3"};
    for (int k = 0; k < 4; ++k) {
        if (totals[k] < 0 || totals[k] > INT32_MAX) {
            *err = name + ": " + kWhat[k] + " add up to " + std::to_string(totals[k]) +
                   " bytes, outside the script's size field (0 to 2147483647)";
            return false;
        }
    }
    return true;
}

}  // namespace

bool BuildInstall(const std::string& manifest_path, const std::string& out_dir,
                  const std::string& installer, std::ostream& warn, const SourceDate& date,
                  std::string* err) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(manifest_path, &bytes, err)) {
        return false;
    }
    const std::string& name = manifest_path;
    Manifest m;
    if (!ParseManifest(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                       name, &m, err)) {
        return false;
    }

    // Real files: their sizes replace the manifest's, and they go on the disks.
    fs::path base = fs::path(manifest_path).parent_path();
    struct Placement {
        const ManifestFile* entry;
        fs::path from;
        fs::path to;
    };
    std::vector<Placement> placements;
    std::vector<ManifestFile*> present;
    for (ManifestFile& f : m.Files) {
        if (f.From.empty()) {
            continue;
        }
        fs::path from = fs::path(f.From).is_absolute() ? fs::path(f.From) : base / f.From;
        std::error_code ec;
        if (!fs::is_regular_file(from, ec)) {
            warn << "mkinstall: warning: " << At(name, f.Line) << "'" << f.From
                 << "' does not exist; the script keeps the size given\n";
            continue;
        }
        uintmax_t size = fs::file_size(from, ec);
        if (ec || size > INT32_MAX) {
            *err = At(name, f.Line) + "'" + f.From + "' is too large for a script (2 GiB at most)";
            return false;
        }
        f.Record->Size = static_cast<int32_t>(size);
        present.push_back(&f);
    }
    if (!CheckFileNames(m, name, err) || !CheckGroupSizes(m, name, err)) {
        return false;
    }

    std::vector<const ManifestFile*> order;
    if (!AssembleScript(&m, name, &order, err)) {
        return false;
    }

    for (const ManifestFile* f : present) {
        const ScriptFile& r = *f->Record;
        const ScriptDisk* disk = nullptr;
        m.Root->Disks.ForEach([&](const ScriptDisk& d) {
            if (disk == nullptr && r.DiskId.Present() &&
                CompareNoCase(d.DiskId.View(), r.DiskId.View()) == 0) {
                disk = &d;
            }
        });
        if (disk == nullptr) {
            *err =
                At(name, f->Line) + "file '" + r.SourceName.Str() + "' names no disk of a [disk]";
            return false;
        }
        if (!PlainName(disk->DiskId.View())) {
            *err = At(name, f->Line) + "disk id '" + disk->DiskId.Str() +
                   "' cannot be a folder name (no path separators, '.' or '..')";
            return false;
        }
        fs::path sub;
        if (r.SourceSubdir.Present() && !SubdirPath(r.SourceSubdir.View(), &sub)) {
            *err = At(name, f->Line) + "subdir '" + r.SourceSubdir.Str() +
                   "' must be relative names without '.' or '..'";
            return false;
        }
        fs::path from = fs::path(f->From).is_absolute() ? fs::path(f->From) : base / f->From;
        placements.push_back(
            {f, from, fs::path(out_dir) / disk->DiskId.Str() / sub / r.SourceName.Str()});
    }

    // Everything goes into the output as one change, or nothing does.
    OutputTree tree;
    tree.SetDate(date);
    for (const Placement& p : placements) {
        std::vector<uint8_t> data;
        if (!ReadWholeFile(p.from.string(), &data, err)) {
            return false;
        }
        if (p.entry->Compress) {
            const int last = RecordedLastChar(*p.entry);
            std::vector<uint8_t> packed;
            std::string why;
            if (!SzddCompress(data.data(), data.size(), static_cast<uint8_t>(last < 0 ? 0 : last),
                              &packed, &why)) {
                *err = p.from.string() + ": " + why;
                return false;
            }
            data.swap(packed);
        }
        // A program stays a program: the installer carries the disk file's
        // execute bits over to what it installs.
        std::error_code pec;
        const fs::perms exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
        const bool executable =
            (fs::status(p.from, pec).permissions() & exec) != fs::perms::none && !pec;
        if (!tree.Write(p.to.string(), data, executable, err)) {
            return false;
        }
    }

    SourceDateClock clock(date);
    std::string why;
    std::string script;
    const std::string script_path = (fs::path(out_dir) / "INSTALL.INF").string();
    if (!WriteScriptBytes(*m.Root, m.SourceDir, clock, &script, &why, MkinstallTypes())) {
        *err = script_path + ": " + why;
        return false;
    }
    if (!tree.Write(script_path, script.data(), script.size(), false, err) ||
        (!installer.empty() && !StageFirstDisk(tree, *m.Root, out_dir, script, installer, err))) {
        return false;
    }
    return tree.Commit(err);
}

bool DumpInstall(const std::string& script_path, std::string* text, std::string* err) {
    ScriptReadResult result = ReadScriptFile(script_path, MkinstallTypes());
    if (!result.Ok()) {
        *err = script_path +
               ": cannot load the script: " + DescribeStreamStatus(result.Status, result.Info) +
               " (status " + std::to_string(result.Status) + ")";
        return false;
    }
    *text = FormatManifest(*result.Script, result.SourceDir);
    return true;
}
