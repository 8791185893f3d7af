// The desktop clipboard through Qt (X11 or Wayland). Open and Close only
// guard the logic's use; Qt needs no lock.
#pragma once

#include "platform/desktop/clipboard.h"

class QtClipboard : public Clipboard {
  public:
    bool HasText() override;
    bool Open() override;
    std::optional<std::string> GetText() override;
    void SetText(std::string_view text) override;
    void Close() override { open_ = false; }

  private:
    bool open_ = false;
};
