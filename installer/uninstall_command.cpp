/*
 * Turns the uninstaller's results into console lines, log lines and an exit code. Both functions
 * read the record folder through the places they are given. The removal itself is left to
 * Uninstall, and the lines about it are written from the result it hands back, after the work has
 * ended. Kept lines go to both the error stream and the log, while done and shared lines go to the
 * log alone.
 */
#include "installer/uninstall_command.h"

#include <fstream>
#include <ostream>

int RunListInstalled(const UninstallPlaces& places, std::ostream& out, std::ostream& err) {
    std::vector<std::string> unreadable;
    for (const InstalledProduct& p : ListInstalled(places.RecordsDir, &unreadable)) {
        out << p.Product << '\n';
    }
    for (const std::string& line : unreadable) {
        err << "install: an unreadable record: " << line << '\n';
    }
    return 0;
}

int RunUnattendedUninstall(const InstallOptions& options, const UninstallPlaces& places,
                           std::ostream& err) {
    std::ofstream log;
    // The log is opened before any lookup or removal, so a path that cannot be written ends the
    // run with nothing changed. Without a log option the stream stays unopened and the writes
    // below go nowhere.
    if (!options.Log.empty()) {
        log.open(options.Log, std::ios::trunc);
        if (!log.good()) {
            err << "install: cannot write the log " << options.Log << "\n";
            return kInstallUsage;
        }
    }
    // The caller must have set options.Uninstall; it is not tested here.
    const std::string& name = *options.Uninstall;
    TidyRecords(places.RecordsDir);
    InstalledProduct product;
    if (const Status found = FindInstalled(places.RecordsDir, name, &product); !found) {
        if (found.GetKind() == Status::Kind::kNotFound) {
            err << "install: no installed product is named " << name
                << " (install --list-installed lists them)\n";
        } else {
            err << "install: the record of " << name << " cannot be read: " << found.Message()
                << "\n";
        }
        return kUninstallNoRecord;
    }
    const UninstallResult result = Uninstall(product, places);
    for (const std::string& line : result.Done) {
        log << line << '\n';
    }
    for (const std::string& line : result.Shared) {
        log << "left " << line << '\n';
    }
    for (const std::string& line : result.Kept) {
        err << "install: kept " << line << '\n';
        log << "kept " << line << '\n';
    }
    // The reason was already printed above, since Uninstall puts it in Kept.
    if (result.Code == kUninstallNoRecord) {
        err << "install: the record of " << product.Product << " cannot be read\n";
    } else if (result.Code == kUninstallKept) {
        err << "install: " << product.Product << " is uninstalled, but for what is kept above\n";
    }
    return result.Code;
}
