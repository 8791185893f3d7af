/*
 * Turns a manifest into an install script and disk folders, and a script back into manifest text.
 * BuildInstall runs its stages in a fixed order: load, take the real file sizes, check names and
 * group totals, assemble the lists, lay out the disks, then write through one OutputTree and
 * commit. The sizes go into the records first because the group check and the script both read
 * them, and the layout looks its disks up in the list that AssembleScript built. The stages share
 * the Manifest and hold pointers into its vectors, so these must not grow or be reordered once
 * loaded.
 */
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
#include "script/script_format.h"
#include "script/script_io.h"
#include "script/script_types.h"
#include "tools/mkinstall/first_disk.h"
#include "tools/mkinstall/output_tree.h"
#include "tools/mkinstall/refused.h"

namespace fs = std::filesystem;

namespace {

std::string At(const std::string& name, int line) {
    return name + ":" + std::to_string(line) + ": ";
}

// The pointers lead into `v` and hold only while it does not grow. Sorting them leaves the
// manifest's own order untouched.
template <class Entry>
std::vector<Entry*> Pointers(std::vector<Entry>& v) {
    std::vector<Entry*> p;
    for (Entry& e : v) {
        p.push_back(&e);
    }
    return p;
}

// Borrows the records in the order of `entries`, which go on holding them. Item stands only in the
// return type, so callers have to name it.
template <class Entry, class Item>
std::vector<const Item*> Records(const std::vector<Entry*>& entries) {
    std::vector<const Item*> r;
    for (const Entry* e : entries) {
        r.push_back(e->Record.get());
    }
    return r;
}

// Builds a list with exactly these items, in this order, by writing its body
// and reading it back: the list type itself only inserts in key order. A
// failure says what the stream met.
template <class List, class Item>
Status MakeList(const std::vector<const Item*>& items, const ListSettings& s, List* out) {
    MemorySink sink;
    {
        // The inner scope ends the writer before its bytes are read back. The fields must follow
        // the order in which List's stream constructor reads them: count, limit, delta, the items,
        // then the duplicates byte.
        ObjectStream w(sink, MkinstallTypes());
        w.WriteInt16(static_cast<int16_t>(items.size()));
        w.WriteInt16(s.Limit);
        w.WriteInt16(s.Delta);
        for (const Item* item : items) {
            w.WriteObject(item);
        }
        w.WriteByte(s.Duplicates);
        // Checked before reading back, so a failure to write is told as such and not as a damaged
        // list.
        if (!w.Flush()) {
            return FailedWith(DescribeStreamStatus(w.StreamState(), w.ErrorInfo()));
        }
    }
    MemorySource source(sink.Bytes());
    ObjectStream r(source, MkinstallTypes());
    List list(r);
    // A constructor returns no status, so the stream's state tells whether the list was read;
    // `*out` is replaced only after this test.
    if (r.StreamState() != kStreamOk) {
        return FailedWith(DescribeStreamStatus(r.StreamState(), r.ErrorInfo()));
    }
    *out = std::move(list);
    return Status::Ok();
}

// Orders `entries` as the list will hold them and checks duplicates.
// `key` gives an entry's key text for messages, `compare` compares two.
template <class Entry, class Compare, class Describe>
Status Arrange(std::vector<Entry*>* entries, const ListSettings& s, const std::string& name,
               const char* what, Compare compare, Describe describe) {
    // An unsorted list keeps the manifest's order, and equal keys in it are not looked for.
    if (!s.Sorted) {
        return Status::Ok();
    }
    // Stable, so of two equal keys the one earlier in the manifest stays in front; the message
    // below relies on this when it calls the previous entry the first.
    std::stable_sort(entries->begin(), entries->end(),
                     [&](const Entry* a, const Entry* b) { return compare(*a, *b) < 0; });
    if (s.Duplicates != 0) {
        return Status::Ok();
    }
    for (size_t i = 1; i < entries->size(); ++i) {
        if (compare(*(*entries)[i - 1], *(*entries)[i]) == 0) {
            return Refused(At(name, (*entries)[i]->Line) + "a second " + what + " " +
                           describe(*(*entries)[i]) + " (the first is on line " +
                           std::to_string((*entries)[i - 1]->Line) +
                           "); the list allows no duplicates");
        }
    }
    return Status::Ok();
}

// Arranges `entries` and makes `*list` of them; a failure of the list's
// stream is told with `context` before it.
template <class Item, class Entry, class List, class Compare, class Describe>
Status ArrangeList(std::vector<Entry*>* entries, const ListSettings& s, const std::string& name,
                   const char* what, Compare compare, Describe describe, const std::string& context,
                   List* list) {
    // A refusal from here already begins with the manifest's name and line, so it is passed on
    // without `context`.
    if (Status status = Arrange(entries, s, name, what, compare, describe); !status) {
        return status;
    }
    // `*entries` stays in the arranged order after the call; AssembleScript takes its file order
    // from that.
    if (Status status = MakeList(Records<Entry, Item>(*entries), s, list); !status) {
        return FailedWith(context + status.Message());
    }
    return Status::Ok();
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
    // "." and ".." would name the directory itself or its parent instead of something inside it.
    if (s.empty() || s == "." || s == "..") {
        return false;
    }
    for (char c : s) {
        // The backslash is refused too, as the DOS separator. The cast matters where char is
        // signed: bytes from 0x80 up would be negative there and would count as control
        // characters.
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
    // Running while `start` equals the size gives the text after a last separator a turn of its
    // own, as an empty part. An empty `subdir` also ends that way and leaves `*out` empty.
    size_t start = 0;
    while (start <= subdir.size()) {
        size_t sep = subdir.find_first_of("\\/", start);
        // Without a further separator `sep` is npos, and the length `sep - start` is then large
        // enough to take all the rest.
        std::string_view part = subdir.substr(start, sep - start);
        // "A\B\" has size 4: after A `start` is 2, after B it is 4, and the empty rest moves it to
        // 5, past the end, which is the trailing separator let through below. In "A\\B" or "\A"
        // the empty part leaves `start` within the text, so PlainName refuses it; a leading
        // separator can therefore not make the path absolute.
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
    // Built on the first call, once even with several threads, and never deleted, so the reference
    // stays valid until the process ends, also for destructors of static objects.
    static const TypeRegistry* registry = [] {
        auto* r = new TypeRegistry;
        RegisterScriptTypes(*r);
        return r;
    }();
    return *registry;
}

// Each list takes the same way: pointers to the entries, a key for comparing and for messages,
// then ArrangeList into m->Root. A failure returns at once and leaves the lists made before it
// filled.
Status AssembleScript(Manifest* m, const std::string& name,
                      std::vector<const ManifestFile*>* files) {
    // Makes a comparison out of a function that picks the key. Letter case does not count, so
    // "Disk1" and "DISK1" are duplicates.
    auto by_text = [](auto field) {
        return [field](const auto& a, const auto& b) {
            return CompareNoCase(field(a).View(), field(b).View());
        };
    };

    auto disks = Pointers(m->Disks);
    auto disk_key = [](const ManifestDisk& d) -> const ScriptString& { return d.Record->DiskId; };
    if (Status status = ArrangeList<ScriptDisk>(
            &disks, m->DiskList, name, "disk", by_text(disk_key),
            [&](const ManifestDisk& d) { return Quoted(disk_key(d).View()); },
            name + ": disks: ", &m->Root->Disks);
        !status) {
        return status;
    }

    auto file_entries = Pointers(m->Files);
    auto file_key = [](const ManifestFile& f) -> const ScriptString& {
        return f.Record->SourceName;
    };
    if (Status status = ArrangeList<ScriptFile>(
            &file_entries, m->FileList, name, "file", by_text(file_key),
            [&](const ManifestFile& f) { return Quoted(file_key(f).View()); },
            name + ": files: ", &m->Root->Files);
        !status) {
        return status;
    }
    // ArrangeList sorted these pointers, so they now stand in the order of the built list. They
    // point into m->Files and hold only as long as that vector is left alone.
    files->assign(file_entries.begin(), file_entries.end());

    auto group_key = [](const ManifestGroup& g) -> const ScriptString& { return g.Record->Name; };
    auto item_key = [](const ManifestItem& i) -> const ScriptString& { return i.Record->Name; };
    // Items come before the groups: the group list is made by writing each group's Record and
    // reading it back, so items put into the Record later would be missing from the list.
    for (ManifestGroup& g : m->Groups) {
        auto items = Pointers(g.Items);
        if (Status status = ArrangeList<ScriptProgramItem>(
                &items, g.ItemList, name, "item", by_text(item_key),
                [&](const ManifestItem& i) { return Quoted(item_key(i).View()); },
                At(name, g.Line) + "items: ", &g.Record->Items);
            !status) {
            return status;
        }
    }
    auto groups = Pointers(m->Groups);
    if (Status status = ArrangeList<ScriptGroup>(
            &groups, m->GroupList, name, "group", by_text(group_key),
            [&](const ManifestGroup& g) { return Quoted(group_key(g).View()); },
            name + ": groups: ", &m->Root->Groups);
        !status) {
        return status;
    }

    auto inis = Pointers(m->IniEntries);
    // INI entries are ordered by the list's own comparison of two records instead of by one text
    // key, so a duplicate is described by its file, section and key together.
    return ArrangeList<ScriptIniEntry>(
        &inis, m->IniList, name, "INI entry",
        [](const ManifestIni& a, const ManifestIni& b) {
            return IniEntryList::CompareEntries(*a.Record, *b.Record);
        },
        [](const ManifestIni& e) {
            return Quoted(e.Record->IniFile.View()) + " [" + std::string(e.Record->Section.View()) +
                   "] " + Quoted(e.Record->Key.View());
        },
        name + ": INI entries: ", &m->Root->IniEntries);
}

namespace {

// A name that the installer uses as it stands: one DOS 8.3 name, neither
// cut nor a device, so two files never become one.
Status CheckDosName(std::string_view what, std::string_view value, const std::string& at) {
    if (IsDosName(value)) {
        return Status::Ok();
    }
    return Refused(at + std::string(what) + " '" + std::string(value) +
                   "' is not a DOS 8.3 name (at most 8 characters, a dot and 3 more; no blanks, "
                   "wildcards, ':' or \"+,;<=>[]|, and no device such as CON or LPT1)");
}

// Every part of a subdirectory (split at backslashes or slashes; one
// trailing separator allowed) is a DOS 8.3 name.
Status CheckDosSubdir(std::string_view what, std::string_view subdir, const std::string& at) {
    // Splits as SubdirPath does, but each part has to be a DOS name and not merely a plain one.
    size_t start = 0;
    while (start <= subdir.size()) {
        const size_t sep = subdir.find_first_of("\\/", start);
        const std::string_view part = subdir.substr(start, sep - start);
        start = sep == std::string_view::npos ? subdir.size() + 1 : sep + 1;
        // The last test keeps a wholly empty subdir from passing as a trailing separator; it goes
        // on to the name check as an empty part.
        if (part.empty() && start > subdir.size() && !subdir.empty()) {
            break;  // one trailing separator
        }
        if (!IsDosName(part)) {
            return Refused(at + std::string(what) + " '" + std::string(subdir) + "': " +
                           (part.empty() ? std::string("an empty part")
                                         : "'" + std::string(part) + "' is not a DOS 8.3 name"));
        }
    }
    return Status::Ok();
}

// The character a compressed file records for its name: the manifest's
// `last char`, else the last byte of the real file's name; -1 unknown.
int RecordedLastChar(const ManifestFile& f) {
    // A character given in the manifest wins, and 0 counts as given; only a negative value means
    // that none was.
    if (f.LastChar >= 0) {
        return f.LastChar;
    }
    const std::string real = fs::path(f.From).filename().string();
    // The cast keeps bytes from 0x80 up positive. A signed 0xFF would otherwise come out as -1 and
    // read as unknown. For "src/readme.txt" the result is 't'.
    return real.empty() ? -1 : static_cast<unsigned char>(real.back());
}

// The names on the disk and as installed, and every subdirectory part.
Status CheckFileNames(const Manifest& m, const std::string& name) {
    for (const ManifestFile& f : m.Files) {
        const ScriptFile& r = *f.Record;
        const std::string at = At(name, f.Line);
        if (Status status = CheckDosName("file name", r.SourceName.View(), at); !status) {
            return status;
        }
        const int last = RecordedLastChar(f);
        // A compressed file is installed under the name its recorded character completes, which
        // can differ from the name on the disk, so it is checked separately. With -1 there is no
        // character to complete it with, and only the disk name is checked.
        if (f.Compress && last >= 0) {
            const std::string installed =
                SzddExpandedName(r.SourceName.Str(), true, static_cast<uint8_t>(last));
            if (Status status = CheckDosName("installed name", installed, at); !status) {
                return status;
            }
        }
        if (r.SourceSubdir.Present()) {
            if (Status status = CheckDosSubdir("subdir", r.SourceSubdir.View(), at); !status) {
                return status;
            }
        }
        if (r.DestSubdir.Present()) {
            if (Status status = CheckDosSubdir("dest dir", r.DestSubdir.View(), at); !status) {
                return status;
            }
        }
    }
    return Status::Ok();
}

// The sizes the writer stores per group must fit their signed 32-bit
// fields: a total that wraps would tell the installer there is nothing to
// copy.
Status CheckGroupSizes(const Manifest& m, const std::string& name) {
    // Summed in 64 bits: two files of 1500000000 bytes give 3000000000 and are refused, where a
    // 32-bit sum would wrap to -1294967296.
    int64_t totals[4] = {0, 0, 0, 0};
    for (const ManifestFile& f : m.Files) {
        const int16_t group = f.Record->Group;
        // The distance from kGroupRequired is the index, 0 for the required files. The test keeps
        // it within the four totals; a file of another group is not added anywhere.
        if (group >= kGroupRequired && group <= kGroupRequired + 3) {
            totals[group - kGroupRequired] += f.Record->Size;
        }
    }
    static const char* const kWhat[] = {"the required files", "the files of optional group 1",
                                        "the files of optional group 2",
                                        "the files of optional group 3"};
    for (int k = 0; k < 4; ++k) {
        if (totals[k] < 0 || totals[k] > INT32_MAX) {
            return Refused(name + ": " + kWhat[k] + " add up to " + std::to_string(totals[k]) +
                           " bytes, outside the script's size field (0 to 2147483647)");
        }
    }
    return Status::Ok();
}

// One real file of the manifest and where it goes on the disks.
struct Placement {
    // Points into the manifest's Files, so the Manifest has to outlive the placements.
    const ManifestFile* Entry;
    fs::path From;
    fs::path To;
};

// A relative `from` counts from the manifest's folder, not from the current directory: for
// "pkg/m.txt", "a.exe" is "pkg/a.exe".
fs::path SourceOf(const ManifestFile& f, const fs::path& base) {
    return fs::path(f.From).is_absolute() ? fs::path(f.From) : base / f.From;
}

Status LoadManifest(const std::string& name, Manifest* m) {
    std::vector<uint8_t> bytes;
    if (Status read = ReadWholeFile(name, &bytes); !read) {
        return FailedWith(read);
    }
    // The parser gets a view of `bytes`, which ends with this function, so nothing kept in `*m`
    // may refer to it.
    return ParseManifest(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), name, m);
}

// Real files: their sizes replace the manifest's, and they go on the disks
// (`*present`); a `from` that names no file keeps the size given.
Status TakeFileSizes(Manifest* m, const std::string& name, const fs::path& base, std::ostream& warn,
                     std::vector<ManifestFile*>* present) {
    for (ManifestFile& f : m->Files) {
        // Without a `from` the entry exists only in the script: it keeps its size and nothing is
        // put on a disk for it.
        if (f.From.empty()) {
            continue;
        }
        const fs::path from = SourceOf(f, base);
        std::error_code ec;
        // The overload with an error code does not throw, so a path that cannot be examined ends
        // in the same warning as a missing one.
        if (!fs::is_regular_file(from, ec)) {
            warn << "mkinstall: warning: " << At(name, f.Line) << "'" << f.From
                 << "' does not exist; the script keeps the size given\n";
            continue;
        }
        uintmax_t size = fs::file_size(from, ec);
        // Compared before the cast to 32 bits, which would lose the upper part: 2147483647 bytes
        // pass, 2147483648 are refused.
        if (ec || size > INT32_MAX) {
            return Refused(At(name, f.Line) + "'" + f.From +
                           "' is too large for a script (2 GiB at most)");
        }
        f.Record->Size = static_cast<int32_t>(size);
        // These pointers survive AssembleScript, which sorts pointers of its own and does not move
        // the entries.
        present->push_back(&f);
    }
    return Status::Ok();
}

// Where each present file goes: `out_dir`/DISK/SUBDIR/NAME.
Status LayOutDisks(const Manifest& m, const std::string& name,
                   const std::vector<ManifestFile*>& present, const fs::path& base,
                   const std::string& out_dir, std::vector<Placement>* placements) {
    for (const ManifestFile* f : present) {
        const ScriptFile& r = *f->Record;
        const ScriptDisk* disk = nullptr;
        // The walk does not stop at a match, so the null test keeps the first disk when several
        // share an id. A file without a disk id matches none and is refused below.
        m.Root->Disks.ForEach([&](const ScriptDisk& d) {
            if (disk == nullptr && r.DiskId.Present() &&
                CompareNoCase(d.DiskId.View(), r.DiskId.View()) == 0) {
                disk = &d;
            }
        });
        if (disk == nullptr) {
            return Refused(At(name, f->Line) + "file '" + r.SourceName.Str() +
                           "' names no disk of a [disk]");
        }
        // The id becomes a folder directly under `out_dir`; a separator or ".." in it would lead
        // the files somewhere else.
        if (!PlainName(disk->DiskId.View())) {
            return Refused(At(name, f->Line) + "disk id '" + disk->DiskId.Str() +
                           "' cannot be a folder name (no path separators, '.' or '..')");
        }
        // Stays empty without a subdir, and joining an empty path adds no folder, so the file then
        // lies directly in the disk's folder.
        fs::path sub;
        if (r.SourceSubdir.Present() && !SubdirPath(r.SourceSubdir.View(), &sub)) {
            return Refused(At(name, f->Line) + "subdir '" + r.SourceSubdir.Str() +
                           "' must be relative names without '.' or '..'");
        }
        // The folder takes the disk's spelling of the id, not the file's: a file that says "disk1"
        // goes to "DISK1" if the [disk] is written so. Files of one disk thus share one folder
        // even where the file system tells case apart.
        placements->push_back({f, SourceOf(*f, base),
                               fs::path(out_dir) / disk->DiskId.Str() / sub / r.SourceName.Str()});
    }
    return Status::Ok();
}

// The bytes of `p` as they go on the disk: compressed unless the manifest
// says otherwise.
Status PackFile(const Placement& p, std::vector<uint8_t>* data) {
    if (Status read = ReadWholeFile(p.From.string(), data); !read) {
        return FailedWith(read);
    }
    if (!p.Entry->Compress) {
        return Status::Ok();
    }
    // The same choice that CheckFileNames made, so the character recorded in the file is the one
    // whose installed name was checked. An unknown one is recorded as 0.
    const int last = RecordedLastChar(*p.Entry);
    std::vector<uint8_t> packed;
    if (Status status = SzddCompress(data->data(), data->size(),
                                     static_cast<uint8_t>(last < 0 ? 0 : last), &packed);
        !status) {
        return FailedWith(status.About(p.From.string()));
    }
    // Swapped only after success; the compressor reads `*data` while it fills `packed`, so the two
    // have to be separate.
    data->swap(packed);
    return Status::Ok();
}

// A program stays a program: the installer carries the disk file's execute
// bits over to what it installs.
bool IsExecutable(const fs::path& from) {
    std::error_code pec;
    const fs::perms exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // One execute bit of any kind is enough. A failed status gives perms::unknown, in which these
    // bits are set, so `pec` has to be tested as well, and after the call that fills it.
    return (fs::status(from, pec).permissions() & exec) != fs::perms::none && !pec;
}

Status WriteDiskFiles(OutputTree& tree, const std::vector<Placement>& placements) {
    for (const Placement& p : placements) {
        // Declared inside the loop, so only one file's contents are held in memory at a time.
        std::vector<uint8_t> data;
        if (Status status = PackFile(p, &data); !status) {
            return status;
        }
        // The execute bits are asked of the source file, because the packed bytes carry none.
        if (Status status = tree.Write(p.To.string(), data, IsExecutable(p.From)); !status) {
            return status;
        }
    }
    return Status::Ok();
}

// INSTALL.INF, and with an `installer` the first disk's program and copy.
Status WriteScript(OutputTree& tree, const Manifest& m, const std::string& out_dir,
                   const std::string& installer, std::ostream& warn, const SourceDate& date) {
    // Gives the script its time: the set date if there is one, else the system's.
    SourceDateClock clock(date);
    std::string script;
    const std::string script_path = (fs::path(out_dir) / "INSTALL.INF").string();
    // The script is built in memory because the same bytes are used twice, for INSTALL.INF and for
    // the first disk.
    if (Status written = WriteScriptBytes(*m.Root, m.SourceDir, clock, &script, MkinstallTypes());
        !written) {
        return FailedWith(written.About(script_path));
    }
    if (Status status = tree.Write(script_path, script.data(), script.size(), false); !status) {
        return status;
    }
    // StageFirstDisk gets the same tree, so what it writes there waits for the same Commit.
    return installer.empty() ? Status::Ok()
                             : StageFirstDisk(tree, *m.Root, out_dir, script, installer, warn);
}

}  // namespace

Status BuildInstall(const std::string& manifest_path, const std::string& out_dir,
                    const std::string& installer, std::ostream& warn, const SourceDate& date) {
    const std::string& name = manifest_path;
    Manifest m;
    if (Status status = LoadManifest(name, &m); !status) {
        return status;
    }
    // Empty for a manifest named without a folder, so its relative sources then count from the
    // current directory.
    const fs::path base = fs::path(manifest_path).parent_path();
    std::vector<ManifestFile*> present;
    // Has to run before CheckGroupSizes and AssembleScript: both use the sizes in the records, and
    // the lists are copies that would not see a later change.
    if (Status status = TakeFileSizes(&m, name, base, warn, &present); !status) {
        return status;
    }
    if (Status status = CheckFileNames(m, name); !status) {
        return status;
    }
    if (Status status = CheckGroupSizes(m, name); !status) {
        return status;
    }
    std::vector<const ManifestFile*> order;
    if (Status status = AssembleScript(&m, name, &order); !status) {
        return status;
    }
    std::vector<Placement> placements;
    if (Status status = LayOutDisks(m, name, present, base, out_dir, &placements); !status) {
        return status;
    }
    // Everything goes into the output as one change, or nothing does.
    OutputTree tree;
    // From here on each early return destroys the tree uncommitted, which removes the temporaries
    // and the folders it made.
    tree.SetDate(date);
    if (Status status = WriteDiskFiles(tree, placements); !status) {
        return status;
    }
    if (Status status = WriteScript(tree, m, out_dir, installer, warn, date); !status) {
        return status;
    }
    return tree.Commit();
}

Status DumpInstall(const std::string& script_path, std::string* text) {
    // Reads with the registry that builds write with, so the types in a built script are known
    // here.
    ScriptReadResult result = ReadScriptFile(script_path, MkinstallTypes());
    // `*text` is left as it was when loading fails.
    if (!result.Ok()) {
        return Status::Failure(Status::Kind::kDamaged, "",
                               script_path + ": cannot load the script: " +
                                   DescribeStreamStatus(result.Status, result.Info) + " (status " +
                                   std::to_string(result.Status) + ")");
    }
    *text = FormatManifest(*result.Script, result.SourceDir);
    return Status::Ok();
}
