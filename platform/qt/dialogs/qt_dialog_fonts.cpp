/*
 * Registers substitutes for the template faces and builds template fonts at the scaled size, for
 * example 8 points becoming 9.
 */
#include "platform/qt/dialogs/qt_dialog_fonts.h"

#include <QString>

void ApplyFontSubstitutions() {
    for (const char* name : {"MS Sans Serif", "System", "Helv"})
        QFont::insertSubstitution(QString::fromLatin1(name), QString::fromLatin1(kDialogFace));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QString::fromLatin1(kSerifFace));
}

QFont TemplateFont(std::string_view name, int points) {
    // An empty name drops `points` as well: the result has the system size, 10 scaled to 11.25.
    if (name.empty())
        return TemplateFont(kSystemFontName, kSystemFontPoints);
    QFont font(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    if (points > 0)
        font.setPointSizeF(points * kTemplateSizeScale);
    return font;
}
