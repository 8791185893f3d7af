// Runs dialogs from a template library as Qt dialogs, modally, in a nested
// event loop.
#pragma once

#include <QString>
#include <functional>

#include "platform/dialogs/dialog_host.h"
#include "platform/dialogs/dialog_template.h"

class QWidget;
class QtDialog;

class QtDialogHost : public DialogHost {
  public:
    // `library` outlives the host. Dialogs are owned by `parent` while they
    // run (may be null; settable later).
    explicit QtDialogHost(const DialogLibrary& library, QWidget* parent = nullptr)
        : library_(library), parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    void SetBitmapPrefix(const QString& prefix) { bitmapPrefix_ = prefix; }
    // Called with each dialog once its loop runs (tests drive dialogs
    // through it).
    void SetShownHook(std::function<void(QtDialog&)> hook) { shown_ = std::move(hook); }

    int RunModal(std::string_view templateName, DialogLogic& logic) override;

  private:
    const DialogLibrary& library_;
    QWidget* parent_;
    QString bitmapPrefix_ = QStringLiteral(":/utility/");
    std::function<void(QtDialog&)> shown_;
};
