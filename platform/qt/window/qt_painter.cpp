/*
 * Maps the logic's drawing calls to a borrowed QPainter. Colours, font and background mode are set
 * on that painter and stay in force for later DrawText calls. Fonts are built from a FontSpec in a
 * fixed order, face and weight, then height, then width, because each measurement depends on the
 * settings before it.
 */
#include "platform/qt/window/qt_painter.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "platform/qt/qt_text.h"
#include "platform/text.h"

namespace {

constexpr unsigned kNoPrefix = 0x0800;  // DT_NOPREFIX

QColor ToColor(Rgb c) {
    return QColor(c.Red, c.Green, c.Blue);
}

QRect ToRect(WindowRect r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// A face that is not installed is asked for under its first substitute when
// that one is: the face Qt's own lookup ends at, without the failed match
// and fontconfig's fallback sort it runs first.
QString InstalledFace(const QString& face) {
    // A face without substitutes returns early, which also avoids listing the installed families.
    const QStringList substitutes = QFont::substitutes(face);
    if (substitutes.isEmpty())
        return face;
    const QStringList families = QFontDatabase::families();
    if (families.contains(face, Qt::CaseInsensitive) ||
        !families.contains(substitutes.first(), Qt::CaseInsensitive))
        return face;
    return substitutes.first();
}

}  // namespace

// The font is saved before any SetFont can replace it, so a default FontSpec can bring it back.
// Text starts out black on an opaque white background.
QtPainter::QtPainter(QPainter& painter) : painter_(painter), deviceFont_(painter.font()) {
    painter_.setBackground(QBrush(Qt::white));
    painter_.setBackgroundMode(Qt::OpaqueMode);
    painter_.setPen(Qt::black);
}

void QtPainter::FillRect(WindowRect rect, Rgb colour) {
    // An empty or inverted rectangle paints nothing.
    if (rect.Width() > 0 && rect.Height() > 0)
        painter_.fillRect(ToRect(rect), ToColor(colour));
}

QFont QtPainter::MakeFont(const FontSpec& spec) {
    QFont font(InstalledFace(
        QString::fromUtf8(spec.Face.data(), static_cast<qsizetype>(spec.Face.size()))));
    // A weight of zero or less means 400; others are clamped to the 1 to 1000 that Qt accepts.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(spec.Weight > 0 ? spec.Weight : 400, 1, 1000)));
    font.setItalic(spec.Italic);
    if (spec.Height < 0) {
        // A negative height gives the em size directly, without the line spacing.
        font.setPixelSize(-spec.Height);
    } else if (spec.Height > 0) {
        // A positive height is the whole cell: scale the em so the font's
        // line height comes out at that many pixels.
        font.setPixelSize(spec.Height);
        // Measured at a trial size, then scaled: for Height 20 and a measured cell of 23, 20 * 20
        // / 23 gives 17 pixels.
        int cell = QFontMetrics(font).height();
        if (cell > 0)
            font.setPixelSize(std::max(1, spec.Height * spec.Height / cell));
    }
    if (spec.Width > 0) {
        // Must follow the sizing above, as the average is taken at the final height. Stretch is a
        // percentage: Width 8 over an average of 6 gives 133.
        int average = QFontMetrics(font).averageCharWidth();
        if (average > 0)
            font.setStretch(std::clamp(spec.Width * 100 / average, 1, 4000));
    }
    return font;
}

void QtPainter::SetFont(const FontSpec& font) {
    painter_.setFont(font == FontSpec{} ? deviceFont_ : MakeFont(font));
}

void QtPainter::SetTextColor(Rgb colour) {
    painter_.setPen(ToColor(colour));
}

void QtPainter::SetBackgroundMode(BackgroundMode mode) {
    painter_.setBackgroundMode(mode == BackgroundMode::Transparent ? Qt::TransparentMode
                                                                   : Qt::OpaqueMode);
}

void QtPainter::DrawText(std::string_view text, WindowRect rect, unsigned flags) {
    int qtFlags = 0;
    if (flags & DT_CENTER)
        qtFlags |= Qt::AlignHCenter;
    else if (flags & DT_RIGHT)
        qtFlags |= Qt::AlignRight;
    else
        qtFlags |= Qt::AlignLeft;
    QString shown = ToQtText(ShowAsText(text));
    if (flags & DT_SINGLELINE) {
        qtFlags |= Qt::TextSingleLine;
        // Vertical centring applies to single-line text only; other text starts at the top.
        qtFlags |= (flags & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
        // CR LF is already one LF here, so a pair becomes one space, not two.
        shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
        shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    } else {
        qtFlags |= Qt::AlignTop;
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));  // a lone CR breaks too
    }
    // Unless the flag is set, "&File" is drawn with the F underlined and no ampersand.
    if ((flags & kNoPrefix) == 0)
        qtFlags |= Qt::TextShowMnemonic;
    painter_.drawText(ToRect(rect), qtFlags, shown);
}
