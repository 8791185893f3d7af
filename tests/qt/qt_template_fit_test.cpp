// Every text of every template of both programs shows whole in the face the
// backend maps the templates' fonts to: statics word-wrapped as the label
// wraps them, buttons within the style's contents rectangle.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <map>
#include <vector>

#include "platform/qt/dialogs/qt_dialog.h"
#include "platform/qt/dialogs/qt_dialog_fonts.h"
#include "resources/install_dialogs.h"
#include "resources/utility_dialogs.h"

namespace {

// The label as drawn: "&x" shows x underlined, "&&" one ampersand.
QString Shown(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// The room a push button gives its icon and label, as the style draws them.
QRect ButtonContents(QPushButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    if (b->isDefault())
        opt.features |= QStyleOptionButton::DefaultButton;
    return b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
}

// Empty when `w`'s text fits it, else what is wrong.
std::string Misfit(QWidget* w) {
    QFontMetrics fm(w->font());
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty())
            return "";
        QRect room = l->contentsRect();
        // A label with a buddy shows its "&" as an underline, not a letter.
        const QString shown = l->buddy() != nullptr ? Shown(l->text()) : l->text();
        QRect need = fm.boundingRect(room, int(l->alignment()) | Qt::TextWordWrap, shown);
        if (need.width() <= room.width() && need.height() <= room.height())
            return "";
        return QStringLiteral("label \"%1\" needs %2x%3 in %4x%5")
            .arg(l->text())
            .arg(need.width())
            .arg(need.height())
            .arg(room.width())
            .arg(room.height())
            .toStdString();
    }
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        QRect room = ButtonContents(b);
        int width = fm.horizontalAdvance(Shown(b->text()));
        if (!b->icon().isNull())
            width += b->iconSize().width() + 4;  // the style's gap after the icon
        int height = std::max(fm.height(), b->icon().isNull() ? 0 : b->iconSize().height());
        if (width <= room.width() && height <= room.height())
            return "";
        return QStringLiteral("button \"%1\" needs %2x%3 in %4x%5")
            .arg(b->text())
            .arg(width)
            .arg(height)
            .arg(room.width())
            .arg(room.height())
            .toStdString();
    }
    if (auto* r = qobject_cast<QRadioButton*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(r);
        opt.text = r->text();
        QRect room = r->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, r);
        int width = fm.horizontalAdvance(Shown(r->text()));
        if (width <= room.width() && fm.height() <= room.height())
            return "";
        return QStringLiteral("radio \"%1\" needs %2x%3 in %4x%5")
            .arg(r->text())
            .arg(width)
            .arg(fm.height())
            .arg(room.width())
            .arg(room.height())
            .toStdString();
    }
    return "";
}

TEST(QtTemplateFitTest, EveryTemplateFontResolvesToTheDialogFace) {
    for (const char* name : {"MS Sans Serif", "System", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(QFontInfo(TemplateFont(name, 8)).family(), QString::fromLatin1(kDialogFace));
    }
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Times New Roman"))).family(),
              QString::fromLatin1(kSerifFace));
}

// Every control's text fits in `dialog`.
void ExpectAllFit(QtDialog& dialog) {
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (w->property("controlId").isValid()) {
            EXPECT_EQ(Misfit(w), "") << w->objectName().toStdString();
        }
    }
}

TEST(QtTemplateFitTest, EveryStaticAndButtonTextFitsItsRectangle) {
    for (const DialogLibrary* library : {&UtilityDialogs(), &InstallDialogs()}) {
        for (const DialogTemplate& t : library->All()) {
            SCOPED_TRACE(t.Name);
            DialogLogic logic;
            QtDialog dialog(t, logic, nullptr);
            ExpectAllFit(dialog);
        }
    }
}

// Texts the installer puts into its statics at their longest: every number
// with the ten digits a 32-bit size or byte count can have, a DOS source
// name and path, a description and a disk label.
TEST(QtTemplateFitTest, TheInstallersLongestFilledTextsFit) {
    struct Fill {
        int Id;
        const char* Text;
    };
    const std::map<std::string, std::vector<Fill>> fills = {
        {"OPTS",
         {{50, "2147483647 bytes"},
          {101, "2147483647 bytes"},
          {201, "2147483647 bytes"},
          {301, "2147483647 bytes"},
          {60, "4294967295 bytes"}}},
        {"TARGET", {{103, "(Minimum disk space required is 4294967295 bytes)"}}},
        {"WAIT",
         {{101, "Installing SNIPVAUL.EX_ to"},
          {102, "C:\\SNIPVAUL\\SNIPVAUL.EXE"},
          {106, "Snipvault, the clipboard filing utility"},
          {103, "4294967295"}}},
        {"NEWDSK", {{102, "Snipvault Disk 1 of 2"}}},
    };
    for (const auto& [name, texts] : fills) {
        SCOPED_TRACE(name);
        DialogLogic logic;
        QtDialog dialog(*InstallDialogs().Find(name), logic, nullptr);
        for (const Fill& f : texts)
            dialog.SetText(f.Id, f.Text);
        ExpectAllFit(dialog);
    }
}

}  // namespace
