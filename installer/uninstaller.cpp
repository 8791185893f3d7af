/*
 * Takes one installation back from its record. Uninstall builds a Run for a single call, and Go
 * does the work: it reads the record, indexes the other products' files, sorts the entries into
 * files, INI changes and folders, and then handles drive files, INI entries, menu files, folders
 * and the record, in that order. The helpers share one result, and a line added by Keep turns the
 * exit code into kUninstallKept. A path or folder that other products need is handed over by
 * appending an entry to their records, which their own uninstall reads later.
 */
#include "installer/uninstaller.h"

#include <algorithm>
#include <map>
#include <optional>

#include "platform/files/append_file.h"
#include "platform/files/atomic_file.h"
#include "platform/files/profile_file.h"

namespace {

// What the record says of one path written, over all its lines.
struct Written {
    // Empty for a menu file, which is known by its Linux path alone; Go and RemoveWritten tell the
    // two sorts of file apart by this.
    std::string Dos;
    std::string Linux;
    bool FirstReplaces = false;  // a file was there before the first write
    bool Complete = false;       // the last line for it is a file line
    std::string Sha256;          // of the last file line
};

// The derived cache a desktop keeps in the applications folder.
constexpr char kDesktopCache[] = "mimeinfo.cache";

std::string Shown(const std::string& dos, const std::string& linuxPath) {
    return dos.empty() ? linuxPath : dos;
}

// Counts slashes: /c/app/data gives 3 and /c/app gives 2, so the inner folder sorts first in Go.
size_t Depth(const std::string& path) {
    return static_cast<size_t>(std::count(path.begin(), path.end(), '/'));
}

// A value as the profile reader gives it back once written.
std::string AsRead(const std::string& value) {
    // Parsing a one-entry profile puts the recorded value through the same rules as the value in
    // the file. Compared raw, a value that the reader alters would look as if the user had changed
    // it.
    return ProfileText::Parse("[s]\nk=" + value).Get("s", "k").value_or(std::string());
}

// Chooses what becomes of a section left empty when its key is removed. One that the installation
// added may go, along with the blank line before it if that was added too; in other cases the
// section stays.
ProfileText::EmptySection SectionRule(RecordEntry::SectionChange section) {
    switch (section) {
        case RecordEntry::kSectionAddedWithBlank:
            return ProfileText::EmptySection::kDropWithBlankBefore;
        case RecordEntry::kSectionAdded:
            return ProfileText::EmptySection::kDrop;
        case RecordEntry::kSectionKept:
            break;
    }
    return ProfileText::EmptySection::kKeep;
}

// Serves one uninstall: the counters, the result and the cached listings are not reset, so Go is
// called once for each object.
class Run {
  public:
    Run(const InstalledProduct& product, const UninstallPlaces& places)
        : product_(product), places_(places) {}

    UninstallResult Go();

  private:
    // Null means that the path may not be touched; callers test for it before any change.
    const ConfinedTree* TreeOf(const std::string& path) const {
        for (const ConfinedTree& tree : places_.Trees) {
            if (tree.Holds(path)) {
                return &tree;
            }
        }
        return nullptr;
    }
    // Whether `path` is one of the trees' roots or a folder above one.
    bool HoldsATree(const std::string& path) const {
        // The slash stops a partial name from matching: /home/u is above the root /home/u/.config,
        // but /home/u/.conf is not.
        const std::string prefix = path + "/";
        for (const ConfinedTree& tree : places_.Trees) {
            if (tree.Root() == path || tree.Root().compare(0, prefix.size(), prefix) == 0) {
                return true;
            }
        }
        return false;
    }
    void Keep(const std::string& what, const std::string& why) {
        result_.Kept.push_back(what + ": " + why);
    }
    // Counts before reporting, so the first step is 1. Each helper calls this before it can
    // return, so the call in RemoveRecord brings the count up to steps_.
    void Step(const std::string& what) {
        if (places_.Progress) {
            places_.Progress(++step_, steps_, what);
        }
    }
    void LoadOthers();
    void RemoveWritten(const Written& w);
    void GiveBack(const RecordEntry& ini);
    void RemoveFolder(const RecordEntry& folder);
    void RemoveRecord();
    // Removes what a run killed while replacing `path` whole left beside
    // it: NAME.tmpXXXXXX (atomic_file.h) and .NAME.install-XXXXXX (the
    // copy's temporary, docs/dos-environment.md).
    void RemoveTemporaries(const std::string& path);
    // Appends `entry` to the record of `other`.
    bool AppendTo(const InstalledProduct& other, const RecordEntry& entry) {
        AppendFile record;
        return record.Open(other.Folder + "/" + std::string(kRecordFile)) &&
               record.Append(FormatRecordLine(entry));
    }

    const InstalledProduct& product_;
    const UninstallPlaces& places_;
    UninstallResult result_;
    size_t step_ = 0;
    size_t steps_ = 0;
    bool menuChanged_ = false;
    // Only appended to, so the indexes kept in otherPaths_ stay valid.
    std::vector<InstalledProduct> others_;
    // The other products that list each path written, by index in others_.
    std::map<std::string, std::vector<size_t>> otherPaths_;
    // The names in each folder looked at for temporaries.
    std::map<std::string, std::vector<std::string>> listings_;
};

// Has to run before the first removal, since RemoveWritten and RemoveFolder ask otherPaths_ who
// else needs a path.
void Run::LoadOthers() {
    for (InstalledProduct& p : ListInstalled(places_.RecordsDir)) {
        // Without this the product would count as another user of its own files, and they would
        // all be left as shared.
        if (p.Id == product_.Id) {
            continue;
        }
        InstallRecord record;
        if (!ReadInstallRecord(p, &record)) {
            continue;
        }
        others_.push_back(p);
        for (const RecordEntry& e : record.Entries) {
            if (e.Type == RecordEntry::Kind::kFile || e.Type == RecordEntry::Kind::kWriting) {
                std::vector<size_t>& list = otherPaths_[e.Linux];
                // One record can have a writing line and a file line for the same path. Products
                // are gone through in index order, so looking at the last index is enough to list
                // each of them once.
                if (list.empty() || list.back() != others_.size() - 1) {
                    list.push_back(others_.size() - 1);
                }
            }
        }
    }
}

void Run::RemoveTemporaries(const std::string& path) {
    const ConfinedTree* tree = TreeOf(path);
    const size_t slash = path.rfind('/');
    if (tree == nullptr || slash == std::string::npos) {
        return;
    }
    const std::string folder = path.substr(0, slash);
    // A folder is listed once and remembered, so 200 files in one folder cost one listing. A
    // folder that cannot be listed is remembered as having no names.
    auto it = listings_.find(folder);
    if (it == listings_.end()) {
        std::vector<std::string> names;
        if (!tree->Holds(folder) || !tree->List(folder, &names)) {
            names.clear();
        }
        it = listings_.emplace(folder, std::move(names)).first;
    }
    const std::string base = path.substr(slash + 1);
    for (const std::string& stem : {base + ".tmp", "." + base + ".install-"}) {
        for (const std::string& name : it->second) {
            // Exactly six characters must follow the stem. For A.TXT the stem A.TXT.tmp has 9, so
            // A.TXT.tmpQ1w2E3 with 15 matches, while A.TXT.tmpfile1 with 14 is left alone.
            if (name.size() == stem.size() + 6 && name.compare(0, stem.size(), stem) == 0 &&
                tree->RemoveFile(folder + "/" + name, std::string()) ==
                    ConfinedTree::Removal::kRemoved) {
                result_.Done.push_back("removed " + folder + "/" + name);
            }
        }
    }
}

// The tests go from whether the path may be touched to whether its bytes match. A path outside the
// trees is only reported, one that another product lists is handed over, one that replaced an
// existing file is left, and only what remains is offered to RemoveFile.
void Run::RemoveWritten(const Written& w) {
    const std::string shown = Shown(w.Dos, w.Linux);
    Step(shown);
    const ConfinedTree* tree = TreeOf(w.Linux);
    if (tree == nullptr) {
        Keep(shown, "lies outside the drive map and the menu folders");
        return;
    }
    RemoveTemporaries(w.Linux);
    if (const auto it = otherPaths_.find(w.Linux); it != otherPaths_.end()) {
        // Names the first product only, though each one gets the entry below. The list cannot be
        // empty, because LoadOthers adds an index as soon as it creates one.
        result_.Shared.push_back(shown + ": still used by " + others_[it->second.front()].Product);
        // Whichever product goes last removes it.
        RecordEntry left;
        // When the other product is uninstalled, Go meets this entry and clears FirstReplaces.
        // Otherwise a file which that product found here, and which came from this one, would pass
        // for the user's own and be kept for good.
        left.Type = RecordEntry::Kind::kLeft;
        left.Dos = w.Dos;
        left.Linux = w.Linux;
        for (size_t i : it->second) {
            AppendTo(others_[i], left);
        }
        return;
    }
    // Left even if the hash would match. When the file is gone there is nothing to report.
    if (w.FirstReplaces) {
        if (tree->Look(w.Linux) != ConfinedTree::Kind::kMissing) {
            Keep(shown, "a file was there before the installation");
        }
        return;
    }
    // A file whose copy never finished is the installation's whatever it holds.
    switch (tree->RemoveFile(w.Linux, w.Complete ? w.Sha256 : std::string())) {
        case ConfinedTree::Removal::kRemoved:
            result_.Done.push_back("removed " + shown);
            menuChanged_ = menuChanged_ || w.Dos.empty();
            break;
        // Already gone, so nothing is reported and the run can still end as kUninstallDone.
        case ConfinedTree::Removal::kMissing:
            break;
        case ConfinedTree::Removal::kKept:
            Keep(shown, "changed since it was installed");
            break;
        case ConfinedTree::Removal::kRefused:
            Keep(shown, "not a plain file, or reached through a symbolic link");
            break;
        case ConfinedTree::Removal::kFailed:
            Keep(shown, "cannot be removed");
            break;
    }
}

// Undoes one INI write by comparing what the file holds now with the value before and the value
// written. If 1 was there before and 2 was written, a 1 needs nothing, a 2 is set back to 1, and a
// 3 is the user's and is kept.
void Run::GiveBack(const RecordEntry& e) {
    const std::string shown = Shown(e.Dos, e.Linux) + " [" + e.Section + "] " + e.Key;
    Step(shown);
    const ConfinedTree* tree = TreeOf(e.Linux);
    if (tree == nullptr) {
        Keep(shown, "the INI file lies outside the drive map");
        return;
    }
    RemoveTemporaries(e.Linux);
    std::string bytes;
    if (!tree->ReadFile(e.Linux, &bytes)) {
        if (tree->Look(e.Linux) != ConfinedTree::Kind::kMissing) {
            Keep(shown, "the INI file is not a plain file, or reached through a symbolic link");
        }
        return;  // a file removed since holds nothing to give back
    }
    ProfileText text = ProfileText::Parse(bytes);
    const std::optional<std::string> now = text.Get(e.Section, e.Key);
    // No value before means the key did not exist. That equals what Get answers for a missing key,
    // so a new key that is already gone counts as given back.
    const std::optional<std::string> before =
        e.Before ? std::optional<std::string>(AsRead(*e.Before)) : std::nullopt;
    if (now == before) {
        return;  // as it was (the write never happened, or was given back)
    }
    // A key that is gone although it had a value before counts as a change too.
    if (!now || *now != AsRead(e.Value)) {
        Keep(shown, "changed since it was installed");
        return;
    }
    const bool changed = e.Before ? text.Set(e.Section, e.Key, *e.Before)
                                  : text.Remove(e.Section, e.Key, SectionRule(e.NewSection));
    if (!changed) {
        Keep(shown, "cannot be given back");
        return;
    }
    // Only a file that the installation created may be deleted, and only once nothing but blank
    // text is left in it. Otherwise the remaining text is written back.
    if (e.NewFile && text.IsBlank()) {
        if (tree->RemoveFile(e.Linux, std::string()) != ConfinedTree::Removal::kRemoved) {
            Keep(shown, "cannot be removed");
            return;
        }
    } else if (const Status written = WriteFileAtomic(e.Linux, text.Serialize()); !written) {
        Keep(shown, written.ToString());
        return;
    }
    result_.Done.push_back((e.Before ? "gave back " : "removed ") + shown);
}

void Run::RemoveFolder(const RecordEntry& folder) {
    const std::string shown = Shown(folder.Dos, folder.Linux);
    Step(shown);
    const ConfinedTree* tree = TreeOf(folder.Linux);
    if (tree == nullptr && HoldsATree(folder.Linux)) {
        // A folder above the trees (such as the config folder made for the
        // menus) is the user's own now: left, and nothing to report.
        return;
    }
    if (tree == nullptr) {
        Keep(shown, "lies outside the drive map and the menu folders");
        return;
    }
    // The desktop's cache in an applications folder the installation made
    // goes with it once nothing else is left there.
    std::vector<std::string> names;
    // This one file would otherwise keep the folder from being empty. The length test comes before
    // substr, because for a path shorter than the 13 characters of "/applications" the subtraction
    // would wrap round and substr would throw.
    if (tree->List(folder.Linux, &names) && names.size() == 1 && names[0] == kDesktopCache &&
        folder.Linux.size() > 13 &&
        folder.Linux.substr(folder.Linux.size() - 13) == "/applications") {
        tree->RemoveFile(folder.Linux + "/" + kDesktopCache, std::string());
    }
    switch (tree->RemoveEmptyFolder(folder.Linux)) {
        case ConfinedTree::Removal::kRemoved:
            result_.Done.push_back("removed " + shown);
            return;
        case ConfinedTree::Removal::kMissing:
            return;
        case ConfinedTree::Removal::kRefused:
            Keep(shown, "not a folder, or reached through a symbolic link");
            return;
        case ConfinedTree::Removal::kFailed:
            Keep(shown, "cannot be removed");
            return;
        case ConfinedTree::Removal::kKept:
            break;
    }
    // Not empty. When other products' files are what is left, the folder
    // becomes theirs to remove.
    bool adopted = false;
    // With the slash, /c/app/ matches /c/app/a.txt but not /c/app2/a.txt.
    const std::string prefix = folder.Linux + "/";
    for (size_t i = 0; i < others_.size(); ++i) {
        bool lists = false;
        for (const auto& [path, products] : otherPaths_) {
            if (path.compare(0, prefix.size(), prefix) == 0 &&
                std::find(products.begin(), products.end(), i) != products.end()) {
                lists = true;
                break;
            }
        }
        // AppendTo stands before "|| adopted" so that it runs for each product with files here,
        // not just until one succeeds. Whichever of them goes last then has the folder in its own
        // record.
        adopted = (lists && AppendTo(others_[i], folder)) || adopted;
    }
    if (adopted) {
        result_.Shared.push_back(shown + ": left for the products whose files are in it");
    } else {
        Keep(shown, "not empty");
    }
}

void Run::RemoveRecord() {
    Step(product_.Product);
    const std::string record = product_.Folder + "/" + std::string(kRecordFile);
    // Confines the removals below to the record folder, apart from the trees that the installed
    // files lie in.
    const ConfinedTree folder(places_.RecordsDir);
    for (const std::string_view program : {kRecordProgram, kRecordWindowProgram}) {
        folder.RemoveFile(product_.Folder + "/" + std::string(program), std::string());
    }
    std::vector<std::string> names;
    if (folder.List(product_.Folder, &names)) {
        for (const std::string& name : names) {
            if (IsHalfMadeProgram(name)) {
                folder.RemoveFile(product_.Folder + "/" + name, std::string());
            }
        }
    }
    // The record goes after the programs beside it. If it stays, the kept line added here reaches
    // the exit code, since Go works that out afterwards.
    if (folder.RemoveFile(record, std::string()) != ConfinedTree::Removal::kRemoved) {
        Keep(record, "the record cannot be removed");
        return;
    }
    // The outcome is not looked at: a folder that still holds something stays without a kept line.
    folder.RemoveEmptyFolder(product_.Folder);
    folder.RemoveRootIfEmpty();  // only when no other record is left
}

UninstallResult Run::Go() {
    InstallRecord record;
    // Nothing has been changed at this point, so an unreadable record leaves the installation as
    // it was.
    if (const Status read = ReadInstallRecord(product_, &record); !read) {
        result_.Code = kUninstallNoRecord;
        result_.Kept.push_back(product_.Folder + ": " + read.Message());
        return result_;
    }
    LoadOthers();

    // Each path written once, in the order first seen.
    std::vector<Written> written;
    // Holds indexes and not pointers, because written moves its elements as it grows.
    std::map<std::string, size_t> byPath;
    // These point into record.Entries, which must not change until Go has finished with them.
    std::vector<const RecordEntry*> inis;
    std::vector<const RecordEntry*> folders;
    for (const RecordEntry& e : record.Entries) {
        switch (e.Type) {
            case RecordEntry::Kind::kWriting:
            case RecordEntry::Kind::kFile: {
                auto [it, added] = byPath.emplace(e.Linux, written.size());
                if (added) {
                    // Replaces is taken from the first line only. A later write to the path finds
                    // the installation's own file there, which says nothing about the user's.
                    written.push_back(Written{e.Dos, e.Linux, e.Replaces, false, {}});
                }
                Written& w = written[it->second];
                // The last line decides. A writing line and then a file line make the path
                // complete with that hash; one more writing line, from a copy that was cut short,
                // makes it incomplete again.
                w.Complete = e.Type == RecordEntry::Kind::kFile;
                w.Sha256 = e.Sha256;
                break;
            }
            case RecordEntry::Kind::kLeft:
                // The file found by the first write belonged to the product that left this entry,
                // so it need not be kept. An entry for a path with no earlier line here has no
                // effect.
                if (const auto it = byPath.find(e.Linux); it != byPath.end()) {
                    written[it->second].FirstReplaces = false;
                }
                break;
            case RecordEntry::Kind::kIni:
                inis.push_back(&e);
                break;
            case RecordEntry::Kind::kFolder:
                // RemoveFolder may have appended a folder that this record already lists, and it
                // should be visited and counted once.
                if (std::none_of(folders.begin(), folders.end(),
                                 [&e](const RecordEntry* f) { return f->Linux == e.Linux; })) {
                    folders.push_back(&e);
                }
                break;
            case RecordEntry::Kind::kRun:
                break;
        }
    }
    // Deepest first, so a folder is emptied before the one that holds it.
    std::stable_sort(folders.begin(), folders.end(),
                     [](const RecordEntry* a, const RecordEntry* b) {
                         return Depth(a->Linux) > Depth(b->Linux);
                     });
    // The extra step is the record: 10 files, 2 INI entries and 3 folders make 16.
    steps_ = written.size() + inis.size() + folders.size() + 1;

    for (const Written& w : written) {
        if (!w.Dos.empty()) {
            RemoveWritten(w);
        }
    }
    // The last entry written first, so each one's value before is the one
    // its own write found.
    for (auto it = inis.rbegin(); it != inis.rend(); ++it) {
        // If one write turned 1 into 2 and a later one turned 2 into 3, going backwards restores 2
        // and then 1. Going forwards, the first entry would find 3 where it wrote 2, and would be
        // kept as changed.
        GiveBack(**it);
    }
    for (const Written& w : written) {
        if (w.Dos.empty()) {
            RemoveWritten(w);
        }
    }
    // Called before the folders are handled, so whatever it leaves in a menu folder is there when
    // RemoveFolder looks.
    if (menuChanged_ && places_.MenuChanged) {
        places_.MenuChanged();
    }
    for (const RecordEntry* folder : folders) {
        RemoveFolder(*folder);
    }
    // What the damaged lines named is unknown, so the result is kUninstallKept even if everything
    // readable was removed.
    if (record.Damaged > 0) {
        Keep(product_.Folder + "/" + std::string(kRecordFile),
             std::to_string(record.Damaged) + " damaged lines of the record were passed over");
    }
    RemoveRecord();
    result_.Code = result_.Kept.empty() ? kUninstallDone : kUninstallKept;
    return result_;
}

}  // namespace

UninstallResult Uninstall(const InstalledProduct& product, const UninstallPlaces& places) {
    return Run(product, places).Go();
}
