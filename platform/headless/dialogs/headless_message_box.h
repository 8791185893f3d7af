// A message-box service that records every call and answers scripted
// results, for tests and the unattended installer.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs/message_box.h"

class HeadlessMessageBox : public MessageBoxService {
  public:
    struct Shown {
        std::string Text;
        std::string Caption;
        unsigned Style = 0;
        OwnerWindow* Owner = nullptr;
    };

    // Answers the queued results in order; once they are used up, answers
    // the default result (IDOK unless changed).
    using MessageBoxService::Show;
    int Show(OwnerWindow* owner, std::string_view text, std::string_view caption,
             unsigned style) override;
    void Beep(unsigned style) override { beeps_.push_back(style); }

    void QueueResult(int result) { results_.push_back(result); }
    void SetDefaultResult(int result) { defaultResult_ = result; }

    // Every box shown and every beep, oldest first.
    const std::vector<Shown>& Boxes() const { return boxes_; }
    const std::vector<unsigned>& Beeps() const { return beeps_; }
    void Clear() {
        boxes_.clear();
        beeps_.clear();
    }

  private:
    std::deque<int> results_;
    int defaultResult_ = IDOK;
    std::vector<Shown> boxes_;
    std::vector<unsigned> beeps_;
};
