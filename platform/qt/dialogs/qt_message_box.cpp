#include "platform/qt/dialogs/qt_message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/qt/qt_text.h"

int QtMessageBox::Show(std::string_view text, std::string_view caption, unsigned style) {
    QMessageBox box(parent_);
    box.setWindowTitle(ToQtText(caption));
    box.setText(ToQtText(text));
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
    switch (box.exec()) {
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
