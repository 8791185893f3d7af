#include "platform/qt/dialogs/qt_dialog_host.h"

#include <QPointer>
#include <QTimer>

#include "platform/qt/dialogs/qt_dialog.h"

int QtDialogHost::RunModal(std::string_view templateName, DialogLogic& logic) {
    const DialogTemplate* tmpl = library_.Find(templateName);
    if (tmpl == nullptr)
        return -1;
    QtDialog dialog(*tmpl, logic, parent_, bitmapPrefix_);
    logic.SetupDialog(dialog);
    // A dialog ended during its set-up is never shown.
    if (dialog.Ended())
        return dialog.result();
    if (shown_) {
        QPointer<QtDialog> guard(&dialog);
        QTimer::singleShot(0, &dialog, [this, guard] {
            if (guard)
                shown_(*guard);
        });
    }
    return dialog.exec();
}
