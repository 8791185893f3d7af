// The About box: the picture, the name and version and three notice lines.
// It adds nothing to a dialog's defaults: OK ends it with 1, Escape and
// Close with 2, and it reads and writes nothing.
#pragma once

#include "platform/dialogs/dialog_host.h"

class AboutDialog : public DialogLogic {
  public:
    static constexpr const char* kTemplate = "ABOUT_DLG";
};
