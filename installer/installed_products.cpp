/*
 * Finds, reads and tidies the record folders, one for each product. A folder's name serves as the
 * product's Id, while its display name comes from the record inside. FindInstalled searches a list
 * that ListInstalled reads afresh on each call, so nothing is cached between calls. TidyRecords
 * does its looking and deleting through a ConfinedTree rooted at the records folder.
 */
#include "installer/installed_products.h"

#include <algorithm>

#include "platform/files/atomic_file.h"
#include "platform/files/confined_tree.h"
#include "platform/files/path_facts.h"
#include "platform/text.h"

Status ReadInstallRecord(const InstalledProduct& product, InstallRecord* record) {
    std::vector<uint8_t> bytes;
    if (Status read = ReadWholeFile(product.Folder + "/" + std::string(kRecordFile), &bytes);
        !read) {
        return read.FoldWhat();  // callers put their own subject first
    }
    return ParseInstallRecord(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), record);
}

std::vector<InstalledProduct> ListInstalled(const std::string& recordsDir,
                                            std::vector<std::string>* unreadable) {
    std::vector<InstalledProduct> found;
    for (const std::string& id : FolderNames(recordsDir)) {
        InstalledProduct p;
        p.Id = id;
        p.Folder = recordsDir + "/" + id;
        InstallRecord record;
        // The status converts to true on success, and it stays in scope in the else branch, where
        // its message is reported.
        if (const Status read = ReadInstallRecord(p, &record)) {
            p.Product = record.Product;
            found.push_back(std::move(p));
        } else if (unreadable != nullptr) {
            unreadable->push_back(p.Folder + ": " + read.Message());
        }
    }
    // Being stable, the sort leaves products whose names differ only in case in the order the
    // folders were listed.
    std::stable_sort(found.begin(), found.end(),
                     [](const InstalledProduct& a, const InstalledProduct& b) {
                         return AsciiLower(a.Product) < AsciiLower(b.Product);
                     });
    return found;
}

bool IsRecordProgram(std::string_view name) {
    return name == kRecordProgram || name == kRecordWindowProgram;
}

bool IsHalfMadeProgram(std::string_view name) {
    for (const std::string_view program : {kRecordProgram, kRecordWindowProgram}) {
        const std::string stem = std::string(program) + ".tmp";
        // Only the length and the beginning are compared, so the last six characters may be
        // anything. For a program named "setup" the stem "setup.tmp" has 9 characters:
        // "setup.tmpA1b2C3" with 15 matches, "setup.tmp" alone does not.
        if (name.size() == stem.size() + 6 && name.compare(0, stem.size(), stem) == 0) {
            return true;
        }
    }
    return false;
}

void TidyRecords(const std::string& recordsDir) {
    const ConfinedTree tree(recordsDir);
    for (const std::string& id : FolderNames(recordsDir)) {
        const std::string folder = recordsDir + "/" + id;
        const std::string record = folder + "/" + std::string(kRecordFile);
        std::string bytes;
        // A record that has content keeps its folder, and so does one that cannot be read, since
        // it may have content. A folder without a record file, or with an empty one, goes on to be
        // cleared.
        if (tree.Look(record) == ConfinedTree::Kind::kFile &&
            (!tree.ReadFile(record, &bytes) || !bytes.empty())) {
            continue;
        }
        std::vector<std::string> names;
        if (!tree.List(folder, &names)) {
            continue;
        }
        for (const std::string& name : names) {
            // Only names the installer itself gives are removed. A folder that holds anything else
            // is therefore not empty when RemoveEmptyFolder is called on it below.
            if (name == kRecordFile || IsRecordProgram(name) || IsHalfMadeProgram(name)) {
                tree.RemoveFile(folder + "/" + name, std::string());
            }
        }
        tree.RemoveEmptyFolder(folder);
    }
    // Comes last, because the root can become empty only once the product folders are gone.
    tree.RemoveRootIfEmpty();
}

Status FindInstalled(const std::string& recordsDir, std::string_view name, InstalledProduct* out) {
    const std::vector<InstalledProduct> all = ListInstalled(recordsDir);
    // Each pass goes through the whole list before a looser one starts, so a better match wins
    // wherever it stands. With "Paint" listed before "PAINT", asking for "PAINT" gives the second,
    // while "paint" gives the first.
    for (int pass = 0; pass < 3; ++pass) {
        for (const InstalledProduct& p : all) {
            if ((pass == 0 && p.Product == name) || (pass == 1 && EqualNoCase(p.Product, name)) ||
                (pass == 2 && p.Id == name)) {
                *out = p;
                return Status::Ok();
            }
        }
    }
    // A folder named so whose record is damaged: say that, not "no such".
    if (name.find('/') == std::string_view::npos && name != "." && name != ".." && !name.empty() &&
        PathExists(recordsDir + "/" + std::string(name))) {
        // The tests above limit `name` to one folder directly under `recordsDir`; with ".." the
        // path would lead out of it. ListInstalled was called without a list for unreadable
        // folders, so the record is read again here to get its failure.
        InstalledProduct p{std::string(name), std::string(name),
                           recordsDir + "/" + std::string(name)};
        InstallRecord record;
        if (Status read = ReadInstallRecord(p, &record); !read) {
            // The folder is there: its record is unreadable, never missing.
            if (read.GetKind() == Status::Kind::kNotFound) {
                return Status::Failure(Status::Kind::kDamaged, std::string(name), read.Message());
            }
            return read.About(std::string(name));
        }
    }
    return Status::Failure(Status::Kind::kNotFound, std::string(name),
                           "no installed product is named so");
}
