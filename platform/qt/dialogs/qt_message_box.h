// Message boxes as QMessageBox, with the icon and buttons of the style.
#pragma once

#include "platform/dialogs/message_box.h"

class QWidget;

class QtMessageBox : public MessageBoxService {
  public:
    // Boxes are owned by `parent` (may be null; settable later).
    explicit QtMessageBox(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    using MessageBoxService::Show;
    // Owned by `owner` when given (disabled while the box shows), else by
    // the parent.
    int Show(OwnerWindow* owner, std::string_view text, std::string_view caption,
             unsigned style) override;
    void Beep(unsigned style) override;

  private:
    QWidget* parent_;
};
