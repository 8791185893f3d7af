// Text across the Qt boundary: logic text is UTF-8 with CR LF line ends, Qt
// text uses LF.
#pragma once

#include <QString>
#include <string>
#include <string_view>

// UTF-8 with CR LF line ends → QString with LF (a CR LF pair becomes LF; other
// CRs stay).
QString ToQtText(std::string_view text);
// QString → UTF-8 where every lone LF becomes CR LF.
std::string FromQtText(const QString& text);
// How many bytes FromQtText(text) would have.
int LogicTextBytes(const QString& text);
// The longest start of `text` whose logic text fits in `bytes` bytes, never
// splitting a character (nor a surrogate pair).
QString CutToLogicBytes(const QString& text, int bytes);
