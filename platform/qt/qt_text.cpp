/*
 * Converts line ends and encoding in both directions, and measures or cuts Qt text by the bytes it
 * takes once converted back.
 */
#include "platform/qt/qt_text.h"

QString ToQtText(std::string_view text) {
    std::string lf;
    lf.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Drops the CR alone; the next turn copies its LF.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        lf.push_back(text[i]);
    }
    return QString::fromUtf8(lf.data(), static_cast<qsizetype>(lf.size()));
}

std::string FromQtText(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    std::string out;
    out.reserve(static_cast<size_t>(utf8.size()) + 16);
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        // An LF that already follows a CR is left as it is, so a pair never becomes CR CR LF.
        if (c == '\n' && (i == 0 || utf8[i - 1] != '\r'))
            out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

int LogicTextBytes(const QString& text) {
    return static_cast<int>(FromQtText(text).size());
}

QString CutToLogicBytes(const QString& text, int bytes) {
    int used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        char32_t c = text[i].unicode();
        qsizetype units = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        int size = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        // FromQtText will put a CR before this LF. With bytes = 2, "a\nb" is cut to "a": 1 + 2 is
        // over the limit.
        if (c == '\n' && (i == 0 || text[i - 1] != '\r'))
            size = 2;
        if (used + size > bytes)
            break;
        used += size;
        i += units;
    }
    return text.left(i);
}
