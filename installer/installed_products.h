// The products that have an installation record: one folder each under
// the records folder ($XDG_DATA_HOME/install-records).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "installer/install_record.h"
#include "platform/status.h"

// Whether `name` is one of the installer's programs kept beside a record
// (kRecordProgram, kRecordWindowProgram).
bool IsRecordProgram(std::string_view name);
// Whether `name` is such a copy that a killed run left half made (the
// program's name, ".tmp" and six characters).
bool IsHalfMadeProgram(std::string_view name);

struct InstalledProduct {
    std::string Product;  // as its record names it
    std::string Id;       // the folder's name
    std::string Folder;   // the folder's Linux path
};

// Every folder under `recordsDir` with a record that can be read, sorted by
// product; the folders whose record cannot be read go to `unreadable`
// (when given).
std::vector<InstalledProduct> ListInstalled(const std::string& recordsDir,
                                            std::vector<std::string>* unreadable = nullptr);

// The product `name` names: its record's product name exactly, else without
// regard to case (a to z), else its folder's name. A failure of kind
// kNotFound when none does; the failure to read it when a record folder of
// that name cannot be read.
Status FindInstalled(const std::string& recordsDir, std::string_view name, InstalledProduct* out);

// Removes what a run killed before its record had a line left under
// `recordsDir`: a product folder with no record or an empty one (and the
// copy of the installer in it), and the records folder itself when nothing
// is left in it.
void TidyRecords(const std::string& recordsDir);

// Reads the record of `product`.
Status ReadInstallRecord(const InstalledProduct& product, InstallRecord* record);
