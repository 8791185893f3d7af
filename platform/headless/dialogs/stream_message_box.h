// Message boxes for runs without a display: each box is written to a stream
// as "CAPTION: text" (a CR, a LF or a CR LF in the text starts a new line)
// and answered with its default button, the first one (OK or Yes).
#pragma once

#include <iosfwd>

#include "platform/dialogs/message_box.h"

class StreamMessageBox : public MessageBoxService {
  public:
    // `out` outlives the service.
    explicit StreamMessageBox(std::ostream& out) : out_(out) {}
    using MessageBoxService::Show;
    int Show(OwnerWindow* owner, std::string_view text, std::string_view caption,
             unsigned style) override;
    void Beep(unsigned) override {}

  private:
    std::ostream& out_;
};
