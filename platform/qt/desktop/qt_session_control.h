// SessionControl through logind on the system bus: the caller's session is
// terminated (the user logs in again), or the machine rebooted with the
// user's own right to do so (logind may ask for a password).
#pragma once

#include "platform/desktop/session_control.h"

class QtSessionControl : public SessionControl {
  public:
    bool EndSession() override;
    bool RebootSystem() override;
};
