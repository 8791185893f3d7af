// A help engine that shows nothing and records every call.
#pragma once

#include <string>
#include <vector>

#include "platform/desktop/help_engine.h"

struct HelpCall {
    std::string File;
    HelpCommand Command = HELP_CONTEXT;
    int Context = 0;

    bool operator==(const HelpCall&) const = default;
};

class HeadlessHelpEngine : public HelpEngine {
  public:
    void Help(std::string_view file, HelpCommand command, int context) override;

    // Every call, in order.
    const std::vector<HelpCall>& Calls() const { return calls_; }

  private:
    std::vector<HelpCall> calls_;
};
