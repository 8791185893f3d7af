// A DialogHost that creates no dialog, for code run without windows (the
// command line, benchmarks, fuzz targets): every run answers -1.
#pragma once

#include "platform/dialogs/dialog_host.h"

class NoDialogHost : public DialogHost {
  public:
    using DialogHost::RunModal;
    int RunModal(std::string_view, DialogLogic&, OwnerWindow*) override { return -1; }
    std::unique_ptr<ModelessDialog> CreateModeless(std::string_view, DialogLogic&,
                                                   OwnerWindow*) override {
        return nullptr;
    }
};
