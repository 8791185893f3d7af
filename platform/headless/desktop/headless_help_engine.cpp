/*
 * Appends each help request, with its own copy of the file name, to a list.
 */
#include "platform/headless/desktop/headless_help_engine.h"

void HeadlessHelpEngine::Help(std::string_view file, HelpCommand command, int context) {
    calls_.push_back(HelpCall{std::string(file), command, context});
}
