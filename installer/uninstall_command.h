// `install --list-installed` and `install --uninstall PRODUCT --unattended`:
// the record folder's products listed, or one of them taken back without a
// question, what stays named on standard error and in the --log file.
#pragma once

#include <iosfwd>

#include "installer/unattended_options.h"
#include "installer/uninstaller.h"

// Lists the recorded products, one name a line, on `out`; records that
// cannot be read are named on `err`. Always 0.
int RunListInstalled(const UninstallPlaces& places, std::ostream& out, std::ostream& err);

// Uninstalls options.Uninstall; answers kUninstallDone, kUninstallKept,
// kUninstallNoRecord, or kInstallUsage when the log cannot be written.
int RunUnattendedUninstall(const InstallOptions& options, const UninstallPlaces& places,
                           std::ostream& err);
