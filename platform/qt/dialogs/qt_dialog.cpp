/*
 * Builds a Qt dialog from a DialogTemplate and lets a DialogLogic drive it through numeric control
 * ids. The constructor measures the font, builds the controls in template order, then gives
 * mnemonic labels their buddies and lowers the frames. User actions reach the logic as Command
 * calls with an id and a notification code, and the logic reads and changes the controls through
 * methods that look them up by id. Those methods do nothing, or return an empty or zero value,
 * when the id is unknown or the widget is of another kind. Text limits, radio runs and recorded
 * pictures are kept in maps that the signal handlers and the event filter consult.
 */
#include "platform/qt/dialogs/qt_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QItemSelectionModel>
#include <algorithm>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QValidator>
#include <cmath>

#include "platform/qt/dialogs/qt_dialog_fonts.h"
#include "platform/qt/dialogs/qt_list_box.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/window/qt_painter.h"
#include "platform/text.h"

namespace {

// A single-line edit's text holds no line breaks or other control
// characters: each becomes a blank (a CR LF pair one blank), as pasted
// lines do in the single-line edits of other programs.
QString BlankControls(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // The CR of a pair is dropped and its LF makes the blank, so "a\r\nb" with four characters
        // becomes "a b" with three.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        out += (c < 0x20 || c == 0x7F) ? QChar(u' ') : text[i];
    }
    return out;
}

// Applies BlankControls to `e` in place, keeping the cursor where it was.
void BlankControlsIn(QLineEdit* e) {
    const QString blanked = BlankControls(e->text());
    if (blanked == e->text())
        return;
    // Blanking shortens the text by one character for each CR LF pair, so the cursor moves back by
    // that difference. At the end of "a\r\nb" it is 4 - (4 - 3) = 3, again the end. It is worked
    // out first because setText moves the cursor.
    const int cursor = e->cursorPosition() - static_cast<int>(e->text().size() - blanked.size());
    e->setText(blanked);
    e->setCursorPosition(std::clamp(cursor, 0, static_cast<int>(blanked.size())));
}

QString FromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A resource label's "&x" marks a mnemonic; labels without a buddy show the
// text without it.
QString StripMnemonic(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            // A doubled "&&" stands for one literal ampersand, so "A && B &C" gives "A & B C". A
            // single "&" at the very end is dropped.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

// Buttons of the custom control class show their standard picture and
// label; every other button shows its template's text.
bool IsCustomButton(const ControlTemplate& c) {
    return QString::fromStdString(c.ClassName).compare(QStringLiteral("BorBtn"),
                                                       Qt::CaseInsensitive) == 0;
}

// The desktop's standard label and icon for OK, Cancel and Help.
bool StandardButton(int id, QString* label, QIcon* icon) {
    QDialogButtonBox::StandardButton which;
    switch (id) {
        case 1:
            which = QDialogButtonBox::Ok;
            break;
        case 2:
            which = QDialogButtonBox::Cancel;
            break;
        case 998:
            which = QDialogButtonBox::Help;
            break;
        default:
            return false;
    }
    // The box exists only so that Qt makes the button with the desktop's label and icon. Both are
    // copied out before the box and its button are destroyed on return.
    QDialogButtonBox box;
    QPushButton* b = box.addButton(which);
    *label = b->text();
    *icon = b->icon();
    // The style may give dialog buttons no icon; its standard pixmap for the same role is used
    // then.
    if (icon->isNull()) {
        QStyle* style = QApplication::style();
        *icon = style->standardIcon(id == 1   ? QStyle::SP_DialogOkButton
                                    : id == 2 ? QStyle::SP_DialogCancelButton
                                              : QStyle::SP_DialogHelpButton);
    }
    return true;
}

// A static breaks its line at CR LF, at a lone CR and at a lone LF.
QString StaticLines(QString text) {
    // The pairs have to be replaced first. With the lone CR handled first, a CR LF would turn into
    // two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// ES_UPPERCASE: letters a to z become A to Z as they come in; nothing else
// changes.
class UppercaseValidator : public QValidator {
  public:
    using QValidator::QValidator;
    // QLineEdit takes the changed input back as its text. The result is Acceptable for all input,
    // so no keystroke is refused, and the length stays the same, so the cursor position remains
    // right.
    State validate(QString& input, int&) const override {
        for (QChar& c : input) {
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 'a' + 'A');
        }
        return Acceptable;
    }
};

Qt::Alignment StaticAlignment(uint32_t style) {
    switch (style & SS_KINDMASK) {
        case SS_CENTER:
            return Qt::AlignHCenter | Qt::AlignTop;
        case SS_RIGHT:
            return Qt::AlignRight | Qt::AlignTop;
        default:
            return Qt::AlignLeft | Qt::AlignTop;
    }
}

}  // namespace

QtDialog::QtDialog(const DialogTemplate& tmpl, DialogLogic& logic, QWidget* parent,
                   const QString& bitmapPrefix)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      logic_(logic),
      bitmapPrefix_(bitmapPrefix) {
    // The font has to be set before anything is measured or placed, since the dialog units are
    // derived from it.
    setFont(TemplateFont(tmpl.FontName, tmpl.FontSize));
    QFontMetrics fm(font());
    int letters = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The sample has 52 letters, so dividing by 26 gives the width of two average letters, and (n
    // + 1) / 2 halves that with rounding. A sample 364 pixels wide gives 364 / 26 = 14 and (14 +
    // 1) / 2 = 7.
    baseX_ = std::max(1, (letters / 26 + 1) / 2);
    // The height a line of text takes when laid out (QFontMetrics::height()
    // rounds it down, which would clip the descent of one-line statics).
    baseY_ = std::max(1, static_cast<int>(std::ceil(QFontMetricsF(font()).height())));

    setWindowTitle(FromUtf8(tmpl.Caption));
    setModal(true);
    QRect size = UnitsToPixels(0, 0, tmpl.Width, tmpl.Height);
    setFixedSize(size.width(), size.height());
    std::vector<QWidget*> tabStops;  // by template index; null: takes no focus
    for (const ControlTemplate& control : tmpl.Controls) {
        // The run number has to rise before Build, which stores it for automatic radio buttons, so
        // that a control with WS_GROUP belongs to the run it starts.
        if (control.Style & WS_GROUP)
            ++groupRun_;
        Build(control);
        // Raised after Build, so a label made there records its own template index. One tabStops
        // entry is pushed for each control, null included, which keeps the two numberings aligned.
        ++built_;
        QWidget* w = Control(control.Id);
        tabStops.push_back((control.Style & WS_TABSTOP) && w != nullptr &&
                                   w->focusPolicy() != Qt::NoFocus
                               ? w
                               : nullptr);
    }
    // This waits until all controls exist, because a buddy comes after its label. A label at index
    // 2, followed by a static at 3 and a tab stop edit at 4, gets the edit.
    for (const auto& [label, index] : mnemonicLabels_) {
        QWidget* buddy = nullptr;
        for (size_t i = index + 1; i < tabStops.size() && buddy == nullptr; ++i)
            buddy = tabStops[i];
        if (buddy != nullptr)
            label->setBuddy(buddy);
        else
            label->setText(StaticLines(StripMnemonic(label->text())));
    }
    // Frames are drawn behind the controls they surround.
    for (QWidget* frame : frames_)
        frame->lower();
}

// A horizontal unit is a quarter of baseX_ and a vertical one an eighth of baseY_. Adding div / 2
// rounds to the nearest pixel: 50 units at baseX_ 7 are (350 + 2) / 4 = 88 pixels, for an exact
// 87.5.
QRect QtDialog::UnitsToPixels(int x, int y, int width, int height) const {
    auto px = [](int units, int base, int div) { return (units * base + div / 2) / div; };
    return QRect(px(x, baseX_, 4), px(y, baseY_, 8), px(width, baseX_, 4), px(height, baseY_, 8));
}

// Each case makes a widget as a child of the dialog, which therefore owns it, and connects its
// signals. The common part after the switch places it, tags it with its id and registers it for
// Control.
void QtDialog::Build(const ControlTemplate& c) {
    QWidget* w = nullptr;
    QString text = FromUtf8(c.Text);
    int id = c.Id;
    switch (c.Kind()) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* b = new QPushButton(this);
            QString label;
            QIcon icon;
            if (IsCustomButton(c) && StandardButton(id, &label, &icon)) {
                b->setText(label);
                b->setIcon(icon);
            } else {
                b->setText(text);
            }
            // Qt makes push buttons in a dialog auto-default, and the default would then follow
            // the focus. Switched off, the default stays with the template's button, on which
            // GetDefaultId and keyPressEvent rely.
            b->setAutoDefault(false);
            b->setDefault(c.Kind() == ControlKind::DefPushButton);
            connect(b, &QPushButton::clicked, this,
                    [this, id] { logic_.Command(*this, id, BN_CLICKED); });
            w = b;
            break;
        }
        case ControlKind::BitmapButton: {
            auto* l = new QLabel(this);
            // The picture's name is the prefix and the id plus 1000, so id 1 loads "1001.xpm". If
            // no such picture loads, the label stays empty.
            QPixmap pixmap(bitmapPrefix_ + QString::number(id + 1000) + QStringLiteral(".xpm"));
            l->setPixmap(pixmap);
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            w = l;
            break;
        }
        case ControlKind::CheckBox: {
            auto* b = new QCheckBox(text, this);
            bool automatic = (c.Style & BS_KINDMASK) == BS_AUTOCHECKBOX;
            connect(b, &QCheckBox::clicked, this, [this, b, id, automatic](bool checked) {
                // Qt has already toggled the box when clicked arrives, so the change is undone
                // here for a box that is not automatic. setChecked does not emit clicked, so this
                // handler is not entered again.
                if (!automatic)
                    b->setChecked(!checked);  // the logic checks it
                logic_.Command(*this, id, BN_CLICKED);
            });
            w = b;
            break;
        }
        case ControlKind::RadioButton: {
            // Groups run from a WS_GROUP control to the next one, so Qt's
            // exclusivity (all radios of a parent) is replaced by that rule.
            auto* b = new QRadioButton(text, this);
            b->setAutoExclusive(false);
            bool automatic = (c.Style & BS_KINDMASK) == BS_AUTORADIOBUTTON;
            // Radio buttons that are not automatic get no entry in radioRuns_, so CheckInRun and
            // MoveInRun pass over them.
            if (automatic) {
                radioRuns_[b] = groupRun_;
                b->installEventFilter(this);  // arrow keys move within the run
            }
            connect(b, &QRadioButton::clicked, this, [this, b, id, automatic](bool checked) {
                // Without Qt's exclusivity, a click on a checked button unchecks it. CheckInRun
                // checks it again and clears the rest of its run before the logic is told.
                if (automatic) {
                    CheckInRun(b);
                } else {
                    b->setChecked(!checked);  // the logic checks it
                }
                logic_.Command(*this, id, BN_CLICKED);
            });
            w = b;
            break;
        }
        case ControlKind::GroupBox: {
            auto* g = new QGroupBox(StripMnemonic(text), this);
            // Remembered so that the constructor can lower it below the controls once all are
            // built.
            frames_.push_back(g);
            w = g;
            break;
        }
        case ControlKind::DipLine: {
            auto* f = new QFrame(this);
            f->setFrameShape(QFrame::HLine);
            f->setFrameShadow(QFrame::Sunken);
            frames_.push_back(f);
            w = f;
            break;
        }
        case ControlKind::Edit: {
            if (c.Style & ES_MULTILINE) {
                auto* e = new QPlainTextEdit(this);
                // The text is set before textChanged is connected, so the template's text sends no
                // EN_CHANGE.
                e->setPlainText(ToQtText(c.Text));
                e->setVerticalScrollBarPolicy((c.Style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                     : Qt::ScrollBarAsNeeded);
                if (c.Style & WS_HSCROLL) {
                    e->setLineWrapMode(QPlainTextEdit::NoWrap);
                    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                } else {
                    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                }
                e->setReadOnly(c.Style & ES_READONLY);
                if (!(c.Style & WS_BORDER))
                    e->setFrameShape(QFrame::NoFrame);
                // Tab moves on to the next control instead of entering a tab character.
                e->setTabChangesFocus(true);
                // textChanged also fires for changes made by code. The enforcing_ flag silences it
                // while SetText or EnforceLimit replaces the text, so an edit that is cut to its
                // limit still sends one EN_CHANGE, after the cut.
                connect(e, &QPlainTextEdit::textChanged, this, [this, id] {
                    if (enforcing_)
                        return;
                    EnforceLimit(id);
                    logic_.Command(*this, id, EN_CHANGE);
                });
                e->installEventFilter(this);
                w = e;
            } else {
                auto* e = new QLineEdit(this);
                if (c.Style & ES_UPPERCASE)
                    e->setValidator(new UppercaseValidator(e));
                e->setText(text);
                e->setReadOnly(c.Style & ES_READONLY);
                e->setFrame((c.Style & WS_BORDER) != 0);
                if (c.Style & ES_CENTER)
                    e->setAlignment(Qt::AlignHCenter);
                if (c.Style & ES_RIGHT)
                    e->setAlignment(Qt::AlignRight);
                // textEdited fires for the user's edits but not for setText, so no guard is needed
                // here. Blanking comes before the limit because it can shorten the text, and the
                // logic then reads the final text.
                connect(e, &QLineEdit::textEdited, this, [this, id, e] {
                    BlankControlsIn(e);
                    EnforceLimit(id);
                    logic_.Command(*this, id, EN_CHANGE);
                });
                e->installEventFilter(this);
                w = e;
            }
            break;
        }
        case ControlKind::ListBox: {
            auto* l = new QtListBox((c.Style & LBS_SORT) != 0, this);
            l->setVerticalScrollBarPolicy((c.Style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                 : Qt::ScrollBarAlwaysOff);
            // Without LBS_NOTIFY neither signal is connected, and the logic learns of the
            // selection only by asking GetSelectedString.
            if (c.Style & LBS_NOTIFY) {
                connect(l->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                        [this, id](const QModelIndex&, const QModelIndex&) {
                            logic_.Command(*this, id, LBN_SELCHANGE);
                        });
                connect(l, &QAbstractItemView::doubleClicked, this,
                        [this, id](const QModelIndex&) { logic_.Command(*this, id, LBN_DBLCLK); });
            }
            w = l;
            break;
        }
        case ControlKind::Static: {
            // A mnemonic ("Optional Group &1") moves the focus to the next
            // control that takes it, as the platform's statics do; the label
            // keeps its "&" until that buddy is found (after the last control).
            const bool mnemonic = (c.Style & SS_NOPREFIX) == 0 && StripMnemonic(text) != text;
            auto* l = new QLabel(StaticLines(mnemonic ? text : (c.Style & SS_NOPREFIX) ? text
                                                                : StripMnemonic(text)),
                                 this);
            if (mnemonic)
                mnemonicLabels_.push_back({l, built_});
            l->setAlignment(StaticAlignment(c.Style));
            l->setWordWrap(true);
            // Plain text keeps QLabel from taking text with angle brackets for HTML.
            l->setTextFormat(Qt::PlainText);
            if (c.Style & WS_BORDER) {
                l->setFrameShape(QFrame::Box);
                l->setFrameShadow(QFrame::Plain);
            }
            w = l;
            break;
        }
        case ControlKind::Icon: {
            // A named icon is the program's own; an unnamed one stays empty
            // until the logic fills it.
            auto* l = new QLabel(this);
            if (!text.isEmpty())
                l->setPixmap(QApplication::windowIcon().pixmap(kIconSize, kIconSize));
            w = l;
            break;
        }
        case ControlKind::BlackRect:
        case ControlKind::BlackFrame: {
            auto* f = new QFrame(this);
            if (c.Kind() == ControlKind::BlackRect) {
                // The background is painted from the palette's Window colour only when auto fill
                // is on, so both settings are needed for the black area.
                f->setAutoFillBackground(true);
                QPalette p = f->palette();
                p.setColor(QPalette::Window, Qt::black);
                f->setPalette(p);
            } else {
                f->setFrameShape(QFrame::Box);
            }
            w = f;
            break;
        }
    }
    // A kind without a case above makes no widget, and nothing is placed or registered for it.
    if (w == nullptr)
        return;
    QRect place = UnitsToPixels(c.X, c.Y, c.Width, c.Height);
    // An icon keeps its own size, whatever the template's rectangle.
    if (c.Kind() == ControlKind::Icon)
        place.setSize(QSize(kIconSize, kIconSize));
    // A text static is at least one line tall, so its descenders show.
    if (c.Kind() == ControlKind::Static)
        place.setHeight(std::max(place.height(), baseY_));
    w->setGeometry(place);
    w->setObjectName(QStringLiteral("control-%1").arg(id));
    // The event filter reads this property to find which control an event belongs to.
    w->setProperty("controlId", id);
    if (c.Style & WS_DISABLED)
        w->setEnabled(false);
    bool tabStop = (c.Style & WS_TABSTOP) != 0;
    if (qobject_cast<QLabel*>(w) == nullptr && qobject_cast<QGroupBox*>(w) == nullptr &&
        qobject_cast<QFrame*>(w) != nullptr && qobject_cast<QAbstractScrollArea*>(w) == nullptr) {
        tabStop = false;
    }
    // A button without WS_TABSTOP is left out of the Tab order but still takes the focus by a
    // click. Automatic radio buttons among them are also reached with the arrow keys, since
    // MoveInRun sets the focus directly.
    if (!tabStop && qobject_cast<QAbstractButton*>(w) != nullptr)
        w->setFocusPolicy(Qt::ClickFocus);
    // Id -1 is never registered, so several controls can share it. When another id occurs twice,
    // the first control keeps it and Control does not find the later one.
    if (id != -1 && controls_.find(id) == controls_.end())
        controls_[id] = w;
}

// Returns null for an unknown id. qobject_cast and dynamic_cast pass null through, so callers that
// test the result of their cast need no check of their own.
QWidget* QtDialog::Control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

// The -1 means that no limit is set, which differs from a limit of 0, where no text is allowed.
int QtDialog::TextLimit(int id) const {
    auto it = limits_.find(id);
    return it == limits_.end() ? -1 : it->second;
}

// Cuts an edit's text after a change, since the limit is in bytes as LogicTextBytes counts them
// and these need not match the number of characters Qt holds. Text within the limit is left alone,
// so its cursor and selection are not disturbed.
void QtDialog::EnforceLimit(int id) {
    int limit = TextLimit(id);
    if (limit < 0)
        return;
    QWidget* w = Control(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (LogicTextBytes(e->text()) > limit) {
            // setText puts the cursor at the end, so its place is saved and then held within the
            // cut text: with 10 characters left, a cursor at 12 goes to 10 and one at 5 stays.
            int cursor = e->cursorPosition();
            e->setText(CutToLogicBytes(e->text(), limit));
            e->setCursorPosition(std::min<int>(cursor, static_cast<int>(e->text().size())));
        }
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        QString text = pe->toPlainText();
        if (LogicTextBytes(text) > limit) {
            // setPlainText emits textChanged, whose handler would call this method again without
            // the flag.
            enforcing_ = true;
            int cursor = pe->textCursor().position();
            pe->setPlainText(CutToLogicBytes(text, limit));
            QTextCursor tc = pe->textCursor();
            // The position is limited to the new length because QTextCursor does not accept one
            // beyond the end of the document.
            tc.setPosition(std::min<int>(cursor, static_cast<int>(pe->toPlainText().size())));
            pe->setTextCursor(tc);
            enforcing_ = false;
        }
    }
}

// Returns the text the widget holds now, not the template's: a label whose mnemonic was stripped
// gives the stripped text, and a standard button gives the desktop's label. A list box gives an
// empty string.
std::string QtDialog::GetText(int id) {
    QWidget* w = Control(id);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return FromQtText(e->text());
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return FromQtText(e->toPlainText());
    if (auto* l = qobject_cast<QLabel*>(w))
        return FromQtText(l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return FromQtText(b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return FromQtText(g->title());
    return "";
}

// Text set here sends no EN_CHANGE: QLineEdit emits textEdited only for the user's edits, and the
// multi-line edit is guarded by enforcing_. It is not cut to the control's limit either; that
// happens at the user's next edit.
void QtDialog::SetText(int id, std::string_view text) {
    QWidget* w = Control(id);
    QString t = ToQtText(ShowAsText(text));
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(BlankControls(t));
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        enforcing_ = true;
        pe->setPlainText(t);
        enforcing_ = false;
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(StaticLines(t));
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(t);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(t);
    }
}

void QtDialog::SetTextLimit(int id, int bytes) {
    if (qobject_cast<QLineEdit*>(Control(id)) == nullptr &&
        qobject_cast<QPlainTextEdit*>(Control(id)) == nullptr) {
        return;
    }
    // A negative limit is stored as 0, because TextLimit returns a negative number to say that
    // there is none.
    limits_[id] = bytes < 0 ? 0 : bytes;
}

void QtDialog::SelectText(int id, int start, int end) {
    QWidget* w = Control(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        int size = static_cast<int>(e->text().size());
        int s = std::clamp(start, 0, size);
        // A negative end, or one past the text, means the end of the text, and an end before the
        // start selects nothing. With 10 characters, start 3 and end -1 give s = 3, f = 10 and a
        // length of 7.
        int f = end < 0 || end > size ? size : std::max(end, s);
        e->setSelection(s, f - s);
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        int size = static_cast<int>(pe->toPlainText().size());
        QTextCursor tc = pe->textCursor();
        // The first setPosition places the anchor as well; the second keeps it there and moves
        // only the cursor, which makes the selection.
        tc.setPosition(std::clamp(start, 0, size));
        tc.setPosition(end < 0 || end > size ? size : std::max(end, 0), QTextCursor::KeepAnchor);
        pe->setTextCursor(tc);
    }
}

bool QtDialog::IsChecked(int id) {
    auto* b = qobject_cast<QAbstractButton*>(Control(id));
    return b != nullptr && b->isChecked();
}

void QtDialog::SetCheck(int id, bool checked) {
    if (auto* b = qobject_cast<QAbstractButton*>(Control(id))) {
        // Qt ignores setChecked on a button that is not checkable, as push buttons are by default.
        // The call sends no BN_CLICKED and leaves the other radio buttons of a run as they are, so
        // the logic has to clear those itself.
        b->setCheckable(true);
        b->setChecked(checked);
    }
}

void QtDialog::Show(int id, bool visible) {
    if (QWidget* w = Control(id))
        w->setVisible(visible);
}

void QtDialog::Enable(int id, bool enabled) {
    if (QWidget* w = Control(id))
        w->setEnabled(enabled);
}

// When an edit gains the focus this way, eventFilter reports EN_SETFOCUS, so the logic can be
// called back from its own call.
void QtDialog::SetFocus(int id) {
    if (QWidget* w = Control(id))
        w->setFocus(Qt::OtherFocusReason);
}

void QtDialog::ClearList(int id) {
    if (auto* l = dynamic_cast<QtListBox*>(Control(id)))
        l->ClearEntries();
}

void QtDialog::AddString(int id, std::string_view text) {
    // The entry shows the text as text; the selection gives back its bytes.
    // ASCII shows as it is, without a text of its own.
    if (auto* l = dynamic_cast<QtListBox*>(Control(id))) {
        const bool ascii = std::all_of(text.begin(), text.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        l->AddEntry(text, ascii ? QString() : FromUtf8(ShowAsText(text)));
    }
}

std::string QtDialog::GetSelectedString(int id) {
    auto* l = dynamic_cast<QtListBox*>(Control(id));
    if (l == nullptr)
        return "";
    QByteArray bytes = l->SelectedBytes();
    // The length is passed on, so an entry with a NUL inside comes back whole.
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string QtDialog::GetCaption() {
    return windowTitle().toStdString();
}

void QtDialog::SetCaption(std::string_view caption) {
    setWindowTitle(FromUtf8(caption));
}

// The first result is the one kept in endResult_: after EndDialog(1), a later EndDialog(2) leaves
// 1 there, although done still receives the 2.
void QtDialog::EndDialog(int result) {
    if (!ended_) {
        ended_ = true;
        endResult_ = result;
    }
    done(result);
}

// The rectangle is in screen coordinates, and its right and bottom edges lie just outside the
// control: one of 80 by 20 at (100, 50) gives 100, 50, 180, 70.
WindowRect QtDialog::GetControlRect(int id) {
    QWidget* w = Control(id);
    if (w == nullptr)
        return WindowRect{};
    QPoint p = w->mapToGlobal(QPoint(0, 0));
    return WindowRect{p.x(), p.y(), p.x() + w->width(), p.y() + w->height()};
}

int QtDialog::GetDefaultId() {
    for (const auto& [id, w] : controls_) {
        auto* b = qobject_cast<QPushButton*>(w);
        if (b != nullptr && b->isDefault())
            return id;
    }
    return 0;
}

void QtDialog::ShowWindow(bool visible) {
    setVisible(visible);
    // Making a window visible that is visible already does not bring it forward, so it is raised
    // and activated as well.
    if (visible) {
        raise();
        activateWindow();
    }
}

void QtDialog::SetDisplayOnly(int id, int tabUnits) {
    QWidget* w = Control(id);
    // The tab width is converted like a horizontal position: 16 units at baseX_ 7 are (112 + 2) /
    // 4 = 28 pixels. It is held to at least one pixel.
    int tab = std::max(1, UnitsToPixels(tabUnits, 0, 0, 0).x());
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        pe->setReadOnly(true);
        pe->setTextInteractionFlags(Qt::NoTextInteraction);
        pe->setTabStopDistance(tab);
        // The mouse is over the viewport, not the edit itself, so the arrow has to be set there to
        // replace the text cursor.
        pe->viewport()->setCursor(Qt::ArrowCursor);
        pe->setCursorWidth(0);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setReadOnly(true);
        e->setCursor(Qt::ArrowCursor);
    }
}

// The focus itself stays where it is. Only its visible signs go: the selection and, in a
// multi-line edit, the caret, which gets a width of zero.
void QtDialog::KillFocus(int id) {
    QWidget* w = Control(id);
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        QTextCursor tc = pe->textCursor();
        tc.clearSelection();
        pe->setTextCursor(tc);
        pe->setCursorWidth(0);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->deselect();
    }
}

void QtDialog::SetIcon(int id, SystemIcon icon) {
    auto* l = qobject_cast<QLabel*>(Control(id));
    if (l == nullptr)
        return;
    QStyle* style = QApplication::style();
    QIcon picture;
    switch (icon) {
        case SystemIcon::Application:
            picture = QApplication::windowIcon();
            break;
        case SystemIcon::Hand:
            picture = style->standardIcon(QStyle::SP_MessageBoxCritical);
            break;
        case SystemIcon::Exclamation:
            picture = style->standardIcon(QStyle::SP_MessageBoxWarning);
            break;
        case SystemIcon::Asterisk:
            picture = style->standardIcon(QStyle::SP_MessageBoxInformation);
            break;
        case SystemIcon::Question:
            picture = style->standardIcon(QStyle::SP_MessageBoxQuestion);
            break;
    }
    l->setPixmap(picture.pixmap(kIconSize, kIconSize));
}

// The picture is stored and replayed by eventFilter at each paint, so the control can be redrawn
// without asking the logic again. A later call replaces the picture, and update only schedules the
// paint.
void QtDialog::PaintControl(int id, const PaintRecorder& picture) {
    QWidget* w = Control(id);
    if (w == nullptr)
        return;
    if (pictures_.find(id) == pictures_.end())
        w->installEventFilter(this);
    pictures_[id] = picture;
    w->update();
}

int QtDialog::PictureRepaints(int id) const {
    auto it = pictureRepaints_.find(id);
    return it == pictureRepaints_.end() ? 0 : it->second;
}

void QtDialog::CheckInRun(QAbstractButton* clicked) {
    // The button has to be one that Build entered in radioRuns_; for another, operator[] would add
    // an entry with run 0.
    int run = radioRuns_[clicked];
    for (const auto& [button, r] : radioRuns_) {
        if (r == run)
            button->setChecked(button == clicked);
    }
}

// Escape and the window's close button both end up here. The base method is not called, so the
// dialog stays open until the logic calls EndDialog.
void QtDialog::reject() {
    logic_.Close(*this);
}

bool QtDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == focusWidget()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        // Edits pass through this filter too. MoveInRun returns false for them, so their arrow
        // keys still move the text cursor.
        if ((k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right) &&
            key->modifiers() == Qt::NoModifier && MoveInRun(k)) {
            return true;
        }
    }
    if (event->type() == QEvent::Paint) {
        // A control with a picture: the picture first, then the control's
        // own drawing (a frame) over it.
        QVariant id = watched->property("controlId");
        auto it = id.isValid() ? pictures_.find(id.toInt()) : pictures_.end();
        if (it != pictures_.end()) {
            // The painter ends with this block, before the control opens its own for the same
            // event; Qt allows one active painter on a widget at a time.
            QPainter painter(static_cast<QWidget*>(watched));
            QtPainter qtPainter(painter);
            it->second.Replay(qtPainter);
            ++pictureRepaints_[it->first];
        }
    }
    // Automatic radio buttons and controls with a picture are watched as well, so they too report
    // EN_SETFOCUS when they gain the focus.
    if (event->type() == QEvent::FocusIn) {
        QVariant id = watched->property("controlId");
        if (id.isValid())
            logic_.Command(*this, id.toInt(), EN_SETFOCUS);
    }
    return QDialog::eventFilter(watched, event);
}

// Moves the focus and the check mark to the neighbour in the focused button's run. It returns
// false, and the key goes on to the control, when the focus is not on an automatic radio button or
// the run offers no other button.
bool QtDialog::MoveInRun(int key) {
    auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
    auto it = focused != nullptr ? radioRuns_.find(focused) : radioRuns_.end();
    if (it == radioRuns_.end())
        return false;
    // The run's buttons in template order, which is the order they were made.
    std::vector<QAbstractButton*> run;
    // Lowering the frames moved them within children(), but the radio buttons kept their order
    // among themselves.
    for (QObject* child : children()) {
        auto* b = qobject_cast<QAbstractButton*>(child);
        auto r = b != nullptr ? radioRuns_.find(b) : radioRuns_.end();
        // Hidden and disabled buttons are left out, so the arrow keys step over them.
        if (r != radioRuns_.end() && r->second == it->second && b->isVisible() && b->isEnabled())
            run.push_back(b);
    }
    const auto at = std::find(run.begin(), run.end(), focused);
    if (run.size() < 2 || at == run.end())
        return false;
    const size_t i = static_cast<size_t>(at - run.begin());
    const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
    // The index wraps at both ends. In a run of three, going back from 0 gives (0 + 2) % 3 = 2;
    // adding size - 1 instead of subtracting 1 keeps the unsigned value from going below zero.
    QAbstractButton* next = run[(i + (forward ? 1 : run.size() - 1)) % run.size()];
    next->setFocus(Qt::TabFocusReason);
    // The click runs the handler connected in Build, which clears the rest of the run and sends
    // BN_CLICKED. The focus was moved first, so EN_SETFOCUS precedes it.
    next->click();  // an auto radio button is checked by moving onto it
    return true;
}

// Plain Enter presses the focused push button if there is one, else the default button. Other
// keys, and Enter with a modifier, go to QDialog, whose handling of Escape leads to reject.
void QtDialog::keyPressEvent(QKeyEvent* event) {
    bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the numeric keypad carries KeypadModifier, so that modifier alone still counts as
    // plain Enter.
    if (!enter || event->modifiers() & ~Qt::KeypadModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
        if (focused->isEnabled()) {
            focused->click();
            return;
        }
    }
    for (const auto& [id, w] : controls_) {
        auto* b = qobject_cast<QPushButton*>(w);
        // A default button that is hidden or disabled is passed over, as the user could not press
        // it either.
        if (b != nullptr && b->isDefault() && b->isVisible() && b->isEnabled()) {
            b->click();
            return;
        }
    }
    // With no button to press, the logic still gets the command of id 1, the OK id in
    // StandardButton, so it has to expect that id even in a dialog without such a button.
    logic_.Command(*this, 1, BN_CLICKED);
}
