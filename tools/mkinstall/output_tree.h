// The files one build writes into its output folder, as one change: each
// is written under a temporary name beside its place, and only when every
// one is written are they put on disk together (one sync of the output's
// file system) and renamed into place. A build that fails, or a tree that
// goes without Commit, leaves the output folder as it was: the temporaries
// and the folders the tree made are removed again. A place that holds a
// folder is refused before anything is renamed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/status.h"
#include "tools/mkinstall/source_date.h"

class OutputTree {
  public:
    OutputTree() = default;
    // Rolls back unless Commit succeeded.
    ~OutputTree();
    OutputTree(const OutputTree&) = delete;
    OutputTree& operator=(const OutputTree&) = delete;

    // Writes `data` as the future file `path` (a path of this machine),
    // making the folders it needs; `executable` adds the execute bits that
    // the umask allows. An existing file at `path` stays until Commit.
    Status Write(const std::string& path, const void* data, size_t size, bool executable);
    Status Write(const std::string& path, const std::vector<uint8_t>& data, bool executable) {
        return Write(path, data.data(), data.size(), executable);
    }

    // A set `date` is the modification time of every file written and of
    // every folder the tree makes (SOURCE_DATE_EPOCH's reproducible dates).
    void SetDate(const SourceDate& date) { date_ = date; }

    // Puts every file written on disk, renames each over its place, and
    // puts the renames on disk. On a failure before the first rename
    // nothing in the output has changed.
    Status Commit();

  private:
    struct Pending {
        std::string Temp;
        std::string Path;
    };
    Status MakeFolders(const std::string& folder);
    // One syncfs for each file system written to.
    Status Sync() const;
    void RollBack();

    std::vector<Pending> files_;
    std::vector<std::string> madeFolders_;  // in the order made
    // One folder on each file system the files went to (a disk folder may
    // be a link to another), by device.
    std::map<unsigned long, std::string> syncAt_;
    bool committed_ = false;
    SourceDate date_;
};
