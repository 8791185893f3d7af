// Ending the desktop session (the user logs in again) and restarting the
// computer.
#pragma once

class SessionControl {
  public:
    virtual ~SessionControl() = default;
    // Asks for the user's session to end. False when it was not asked (no
    // session manager answered); it may still be refused later.
    virtual bool EndSession() = 0;
    // Asks the system to restart, as the user may.
    virtual bool RebootSystem() = 0;
};
