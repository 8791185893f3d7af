/*
 * Carries posted messages through Qt's event queue: Post wraps each in an event, or stores it
 * while the queue is held, and customEvent unwraps it for the handler.
 */
#include "platform/qt/window/qt_message_queue.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

class PostedEvent : public QEvent {
  public:
    explicit PostedEvent(const PostedMessage& message)
        : QEvent(static_cast<QEvent::Type>(QtMessageQueue::EventType())), message_(message) {}
    const PostedMessage& message() const { return message_; }

  private:
    PostedMessage message_;
};

}  // namespace

int QtMessageQueue::EventType() {
    // Registered on first use and then shared by every queue in the process.
    static const int type = QEvent::registerEventType();
    return type;
}

void QtMessageQueue::Post(unsigned message, uint16_t wordParam, int32_t longParam) {
    if (held_) {
        waiting_.push_back({message, wordParam, longParam});
        return;
    }
    // Qt takes ownership and deletes the event after delivery, so it must come from the heap.
    QCoreApplication::postEvent(this, new PostedEvent({message, wordParam, longParam}));
}

void QtMessageQueue::Release() {
    held_ = false;
    for (const PostedMessage& m : waiting_)
        QCoreApplication::postEvent(this, new PostedEvent(m));
    waiting_.clear();
}

void QtMessageQueue::customEvent(QEvent* event) {
    // The cast below is valid only for this type.
    if (event->type() != EventType())
        return;
    if (handler_ != nullptr)
        handler_->HandleMessage(static_cast<PostedEvent*>(event)->message());
}
