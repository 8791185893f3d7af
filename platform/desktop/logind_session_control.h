// SessionControl through logind on the system bus: the caller's session is
// terminated (the user logs in again), or the machine rebooted with the
// user's own right to do so (logind may ask for a password). The bus
// library is loaded only when a call is made, so a run that never restarts
// anything maps none of it.
#pragma once

#include "platform/desktop/session_control.h"

class LogindSessionControl : public SessionControl {
  public:
    bool EndSession() override;
    bool RebootSystem() override;
};
