// A window's queue of posted messages on Qt: each Post becomes a custom
// QEvent, so its handler runs from the event loop after the poster returned,
// in the order posted. Modal dialogs' nested loops deliver them too.
#pragma once

#include <QObject>

#include "platform/window/message_poster.h"

class QtMessageQueue : public QObject, public MessagePoster {
    Q_OBJECT
  public:
    // `handler` may be set later; messages that arrive while none is set are
    // dropped.
    explicit QtMessageQueue(MessageHandler* handler = nullptr) : handler_(handler) {}
    void SetHandler(MessageHandler* handler) { handler_ = handler; }

    void Post(unsigned message, uint16_t wordParam, int32_t longParam) override;

    // The QEvent type the posts travel as.
    static int EventType();

  protected:
    void customEvent(QEvent* event) override;

  private:
    MessageHandler* handler_;
};
