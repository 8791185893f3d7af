#include "platform/qt/desktop/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/qt/qt_text.h"
#include "platform/text.h"

bool QtClipboard::HasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasText();
}

bool QtClipboard::Open() {
    if (open_)
        return false;
    open_ = true;
    return true;
}

std::optional<std::string> QtClipboard::GetText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!open_ || data == nullptr || !data->hasText())
        return std::nullopt;
    std::string text = FromQtText(data->text());
    // The clipboard's text ends at its first NUL, as 8-bit text does.
    size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    return text;
}

void QtClipboard::SetText(std::string_view text) {
    if (!open_)
        return;
    // Bytes that are not UTF-8 (an item written on Windows) go out as the
    // Windows-1252 text they are, not as replacement characters.
    QGuiApplication::clipboard()->setText(ToQtText(ShowAsText(text)));
}
