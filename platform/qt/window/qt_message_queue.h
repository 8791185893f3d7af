// A window's queue of posted messages on Qt: each Post becomes a custom
// QEvent, so its handler runs from the event loop after the poster returned,
// in the order posted. Modal dialogs' nested loops deliver them too. A
// queue can be held: what is posted meanwhile waits, in order, until it is
// released.
#pragma once

#include <QObject>
#include <vector>

#include "platform/window/message_poster.h"

class QtMessageQueue : public QObject, public MessagePoster {
    Q_OBJECT
  public:
    // `handler` may be set later; messages that arrive while none is set are
    // dropped.
    explicit QtMessageQueue(MessageHandler* handler = nullptr) : handler_(handler) {}
    void SetHandler(MessageHandler* handler) { handler_ = handler; }

    void Post(unsigned message, uint16_t wordParam, int32_t longParam) override;

    // Posts wait from Hold until Release, which hands them on in the order
    // posted; Release without a Hold does nothing.
    void Hold() { held_ = true; }
    void Release();

    // The QEvent type the posts travel as.
    static int EventType();

  protected:
    void customEvent(QEvent* event) override;

  private:
    MessageHandler* handler_;
    bool held_ = false;
    std::vector<PostedMessage> waiting_;
};
