/*
 * Records each box before answering it, then takes the oldest queued result, or the default when
 * the queue is empty.
 */
#include "platform/headless/dialogs/headless_message_box.h"

int HeadlessMessageBox::Show(OwnerWindow* owner, std::string_view text, std::string_view caption,
                             unsigned style) {
    boxes_.push_back(Shown{std::string(text), std::string(caption), style, owner});
    if (results_.empty()) {
        return defaultResult_;
    }
    int result = results_.front();
    results_.pop_front();
    return result;
}
