// The help engine: shows topics of a help file.
#pragma once

#include <string_view>

// Command numbers as the help engine's callers know them.
enum HelpCommand : int {
    HELP_CONTEXT = 1,   // show the topic numbered `context`
    HELP_QUIT = 2,      // close the help window if this program opened it
    HELP_CONTENTS = 3,  // show the contents topic
};

class HelpEngine {
public:
    virtual ~HelpEngine() = default;
    // `file` is the help file's name as the logic knows it ("SNIPVAUL.HLP");
    // the backend maps it to its own help content. `context` is used by
    // HELP_CONTEXT only.
    virtual void Help(std::string_view file, HelpCommand command, int context) = 0;
};
