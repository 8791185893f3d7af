// What a DDE server does with the commands a client executes: the desktop
// menu's writer behind Program Manager's service, or a test's fake.
#pragma once

#include <string_view>

class DdeExecuteHandler {
  public:
    virtual ~DdeExecuteHandler() = default;
    // Carries out `commands`, the text of one execute block (up to its first
    // NUL), such as "[CreateGroup(Tools,TOOLS.GRP)]". True accepts it (a
    // positive acknowledgement), false refuses it.
    virtual bool Execute(std::string_view commands) = 0;
};
