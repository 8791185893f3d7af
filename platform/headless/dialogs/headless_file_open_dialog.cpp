/*
 * Logs each initial specification before it answers, even for a cancelled Run, then hands out
 * queued answers oldest first.
 */
#include "platform/headless/dialogs/headless_file_open_dialog.h"

std::optional<std::string> HeadlessFileOpenDialog::Run(std::string_view initialSpec) {
    specs_.emplace_back(initialSpec);
    if (answers_.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}
