/*
 * Looks a template up by name, builds a QtDialog from it and lets the logic set it up, then either
 * runs it to its end or returns a handle that owns it. An unknown name gives -1 or null before the
 * logic is called.
 */
#include "platform/qt/dialogs/qt_dialog_host.h"

#include <QPointer>
#include <QTimer>

#include "platform/dialogs/message_box.h"
#include "platform/qt/dialogs/qt_dialog.h"
#include "platform/qt/window/qt_owner.h"

namespace {

class QtModelessDialog : public ModelessDialog {
  public:
    explicit QtModelessDialog(std::unique_ptr<QtDialog> dialog) : dialog_(std::move(dialog)) {}
    ~QtModelessDialog() override { dialog_->hide(); }
    DialogControls& Controls() override { return *dialog_; }

  private:
    std::unique_ptr<QtDialog> dialog_;
};

}  // namespace

int QtDialogHost::RunModal(std::string_view templateName, DialogLogic& logic,
                           OwnerWindow* owner) {
    const DialogTemplate* tmpl = library_.Find(templateName);
    if (tmpl == nullptr)
        return -1;
    QtDialog dialog(*tmpl, logic, owner != nullptr ? nullptr : parent_, bitmapPrefix_);
    if (owner != nullptr) {
        dialog.setWindowModality(Qt::ApplicationModal);
        SetTransientOwner(&dialog, owner);
    }
    // Locals are destroyed in reverse order, so `disabled` goes before `back`, and both go while
    // `dialog` still exists. This order matters because a disabled widget cannot take the focus.
    const FocusBack back(owner != nullptr ? OwnerWidget(owner) : parent_);
    const OwnerDisabled disabled(owner);
    logic.SetupDialog(dialog);
    if (dialog.Ended())
        return dialog.EndResult();  // ended in its set-up: never shown
    if (shown_) {
        QPointer<QtDialog> guard(&dialog);
        // The zero timer fires from an event loop, which exec starts below, so the hook can drive
        // a running dialog. With the dialog as its context, Qt drops the call once the dialog is
        // destroyed.
        QTimer::singleShot(0, &dialog, [this, guard] {
            if (guard)
                shown_(*guard);
        });
    }
    dialog.exec();
    // A loop ended by a quit request, not by the dialog's own buttons, is
    // no answer: it counts as Cancel or No.
    return dialog.Ended() ? dialog.EndResult() : IDCANCEL;
}

std::unique_ptr<ModelessDialog> QtDialogHost::CreateModeless(std::string_view templateName,
                                                             DialogLogic& logic,
                                                             OwnerWindow* owner) {
    const DialogTemplate* tmpl = library_.Find(templateName);
    if (tmpl == nullptr)
        return nullptr;
    auto dialog = std::make_unique<QtDialog>(*tmpl, logic, owner != nullptr ? nullptr : parent_,
                                             bitmapPrefix_);
    dialog->setModal(false);
    SetTransientOwner(dialog.get(), owner);
    // Taken before the move empties `dialog`. From then on the handle owns the QtDialog.
    QtDialog* raw = dialog.get();
    auto handle = std::make_unique<QtModelessDialog>(std::move(dialog));
    logic.SetupDialog(*raw);
    if (shown_)
        shown_(*raw);
    return handle;
}
