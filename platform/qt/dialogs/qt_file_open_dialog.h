// The file-open dialog as a QFileDialog that accepts a name that does not
// exist yet.
#pragma once

#include "platform/dialogs/file_open_dialog.h"

class QWidget;

class QtFileOpenDialog : public FileOpenDialog {
  public:
    explicit QtFileOpenDialog(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    std::optional<std::string> Run(std::string_view initialSpec) override;

  private:
    QWidget* parent_;
};
