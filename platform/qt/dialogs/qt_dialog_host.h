// Runs dialogs from a template library as Qt dialogs: modal ones in a nested
// event loop, modeless ones for as long as their handle lives.
#pragma once

#include <QString>
#include <functional>

#include "platform/dialogs/dialog_host.h"
#include "platform/dialogs/dialog_template.h"

class QWidget;
class QtDialog;

class QtDialogHost : public DialogHost {
  public:
    // `library` outlives the host. A dialog run without an owner is shown
    // over `parent` (may be null; settable later), which Qt's modality
    // blocks but does not disable. A dialog with an owner is the owner's
    // transient child, and the owner is disabled while a modal one runs.
    explicit QtDialogHost(const DialogLibrary& library, QWidget* parent = nullptr)
        : library_(library), parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    void SetBitmapPrefix(const QString& prefix) { bitmapPrefix_ = prefix; }
    // Called with each modal dialog once its loop runs, and with each
    // modeless dialog once it is set up (tests drive dialogs through it).
    void SetShownHook(std::function<void(QtDialog&)> hook) { shown_ = std::move(hook); }

    using DialogHost::RunModal;
    int RunModal(std::string_view templateName, DialogLogic& logic, OwnerWindow* owner) override;
    std::unique_ptr<ModelessDialog> CreateModeless(std::string_view templateName,
                                                   DialogLogic& logic,
                                                   OwnerWindow* owner) override;

  private:
    const DialogLibrary& library_;
    QWidget* parent_;
    QString bitmapPrefix_ = QStringLiteral(":/utility/");
    std::function<void(QtDialog&)> shown_;
};
