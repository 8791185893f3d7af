// The server end of the installer's Program Manager conversation. The
// conversation hands it the text of each execute and acknowledges with its
// answer.
#pragma once

#include <string_view>

class ProgmanServer {
  public:
    virtual ~ProgmanServer() = default;

    // Carries out, in order, every command of `text`, the bytes of one
    // execute ("[CreateGroup(Tools)][ShowGroup(Tools,1)]"). True, a positive
    // acknowledgement, when everything asked was made; false, a negative
    // one, when the text is malformed, a command is unknown or has the wrong
    // arguments (nothing is done then), or a command could not be carried
    // out (the commands before it stay done, the rest are not run).
    virtual bool Execute(std::string_view text) = 0;
};
