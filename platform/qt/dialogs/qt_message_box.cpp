/*
 * Builds a modal message box from a style word and turns the pressed button back into an ID code.
 * The style holds two independent parts, the low four bits for the buttons and the next four for
 * the icon, so 0x24 splits into 0x04 and 0x20. The box lives on the stack, and exec() blocks in a
 * nested event loop until it is answered or ended.
 */
#include "platform/qt/dialogs/qt_message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/qt/qt_text.h"
#include "platform/qt/window/qt_owner.h"

int QtMessageBox::Show(OwnerWindow* owner, std::string_view text, std::string_view caption,
                       unsigned style) {
    // An owned box is the owner's transient child, not its QObject child, so
    // disabling the owner leaves the box usable.
    QMessageBox box(owner != nullptr ? nullptr : parent_);
    if (owner != nullptr) {
        box.setWindowModality(Qt::ApplicationModal);
        SetTransientOwner(&box, owner);
    }
    // Locals go in reverse order: the owner is enabled first, then gets the focus back, while the
    // closed box still exists.
    const FocusBack back(owner != nullptr ? OwnerWidget(owner) : parent_);
    const OwnerDisabled disabled(owner);
    box.setWindowTitle(ToQtText(caption));
    // ToQtText has already folded CR LF to LF, so the CRs left are lone ones, and a pair gives one
    // break, not two.
    box.setText(ToQtText(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // Qt's default format guesses, and would render text that looks like HTML as markup.
    box.setTextFormat(Qt::PlainText);
    switch (style & 0xF0u) {
        case MB_ICONHAND:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONEXCLAMATION:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONASTERISK:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            box.setIcon(QMessageBox::NoIcon);
            break;
    }
    switch (style & 0x0Fu) {
        case MB_OKCANCEL:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            // Esc or closing the box counts as this button, so clickedButton() is set then.
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case MB_YESNO:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setEscapeButton(QMessageBox::No);
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Ok);
            break;
    }
    const int answer = box.exec();
    // A box whose loop a quit request ended was answered by no button: it
    // counts as its No or Cancel.
    if (box.clickedButton() == nullptr) {
        switch (style & 0x0Fu) {
            case MB_OKCANCEL:
                return IDCANCEL;
            case MB_YESNO:
                return IDNO;
            default:
                return IDOK;
        }
    }
    switch (answer) {
        case QMessageBox::Cancel:
            return IDCANCEL;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        default:
            return IDOK;
    }
}

void QtMessageBox::Beep(unsigned style) {
    (void)style;
    QApplication::beep();
}
