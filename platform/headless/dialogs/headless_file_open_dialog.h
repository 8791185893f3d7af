// A file-open dialog that answers from a script: each Run takes the next
// queued answer (a path, or cancel); with nothing queued it cancels.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialogs/file_open_dialog.h"

class HeadlessFileOpenDialog : public FileOpenDialog {
  public:
    // The next Run answers `path`.
    void QueueAnswer(std::string path) { answers_.emplace_back(std::move(path)); }
    // The next Run is cancelled.
    void QueueCancel() { answers_.emplace_back(std::nullopt); }

    std::optional<std::string> Run(std::string_view initialSpec) override;

    // The initial specification of every Run, in order.
    const std::vector<std::string>& Specs() const { return specs_; }
    size_t Unanswered() const { return answers_.size(); }

  private:
    std::deque<std::optional<std::string>> answers_;
    std::vector<std::string> specs_;
};
