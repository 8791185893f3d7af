/*
 * Turns resource-script DIALOG text into DialogTemplate data and answers lookups on the result.
 * Parser is a recursive-descent parser with one token of lookahead: Advance puts the next token in
 * tok_, and a Parse method that succeeds leaves tok_ on the first token it did not use. A failure
 * travels up as false while error_ keeps the message, which ParseAll turns into a Status. Style
 * names become bits while parsing; ControlTemplate::Kind later reads the class and those bits back
 * into a ControlKind.
 */
#include "platform/dialogs/dialog_template.h"

#include <limits>
#include <utility>

#include "platform/dialogs/dialog_styles.h"
#include "platform/text.h"

namespace {

// ParseStyle scans these pairs without regard to case, so a new style constant also needs a row in
// the table before dialog text can use its name.
struct StyleName {
    const char* Name;
    uint32_t Value;
};

// Every name a style expression may use.
constexpr StyleName kStyleNames[] = {
    {"WS_POPUP", WS_POPUP},
    {"WS_VISIBLE", WS_VISIBLE},
    {"WS_DISABLED", WS_DISABLED},
    {"WS_CAPTION", WS_CAPTION},
    {"WS_BORDER", WS_BORDER},
    {"WS_VSCROLL", WS_VSCROLL},
    {"WS_HSCROLL", WS_HSCROLL},
    {"WS_SYSMENU", WS_SYSMENU},
    {"WS_GROUP", WS_GROUP},
    {"WS_TABSTOP", WS_TABSTOP},
    {"WS_CHILD", WS_CHILD},
    {"DS_SETFONT", DS_SETFONT},
    {"DS_MODALFRAME", DS_MODALFRAME},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON},
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    {"BS_CHECKBOX", BS_CHECKBOX},
    {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
    {"BS_RADIOBUTTON", BS_RADIOBUTTON},
    {"BS_GROUPBOX", BS_GROUPBOX},
    {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
    {"BBS_BITMAP", BBS_BITMAP},
    {"BSS_GROUP", BSS_GROUP},
    {"BSS_HDIP", BSS_HDIP},
    {"ES_LEFT", ES_LEFT},
    {"ES_CENTER", ES_CENTER},
    {"ES_RIGHT", ES_RIGHT},
    {"ES_MULTILINE", ES_MULTILINE},
    {"ES_UPPERCASE", ES_UPPERCASE},
    {"ES_LOWERCASE", ES_LOWERCASE},
    {"ES_AUTOVSCROLL", ES_AUTOVSCROLL},
    {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
    {"ES_OEMCONVERT", ES_OEMCONVERT},
    {"ES_READONLY", ES_READONLY},
    {"ES_WANTRETURN", ES_WANTRETURN},
    {"SS_LEFT", SS_LEFT},
    {"SS_CENTER", SS_CENTER},
    {"SS_RIGHT", SS_RIGHT},
    {"SS_ICON", SS_ICON},
    {"SS_BLACKRECT", SS_BLACKRECT},
    {"SS_BLACKFRAME", SS_BLACKFRAME},
    {"SS_NOPREFIX", SS_NOPREFIX},
    {"LBS_NOTIFY", LBS_NOTIFY},
    {"LBS_SORT", LBS_SORT},
    {"LBS_STANDARD", LBS_STANDARD},
};

// End is the end of the text; the closing keyword END arrives as a Word.
enum class Tok { End, Word, Number, String, Comma, Pipe, Minus };

// Value counts for a Number only and never exceeds 0xFFFFFFFF. Line is where the token starts, so
// an error about it points there.
struct Token {
    Tok Type = Tok::End;
    std::string Text;  // the word, or the string's decoded bytes
    uint64_t Value = 0;
    int Line = 1;
};

// Holds a view of the text, which must outlive the parser. The position and error_ are never
// reset, so one object serves one ParseAll.
class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    // Dialogs gather in a local vector and move to out only after the last one has parsed, which
    // is what leaves out untouched on failure. Empty text succeeds and adds nothing.
    Status ParseAll(std::vector<DialogTemplate>* out) {
        std::vector<DialogTemplate> parsed;
        if (!Advance()) {
            return Fail();
        }
        while (tok_.Type != Tok::End) {
            DialogTemplate dlg;
            if (!ParseDialog(&dlg)) {
                return Fail();
            }
            // Names are compared exactly, so Main and MAIN can stand side by side.
            for (const auto& prior : parsed) {
                if (prior.Name == dlg.Name) {
                    // tok_ is already past the whole dialog here, so the message takes the line
                    // saved when its name was read.
                    error_ = "line " + std::to_string(nameLine_) + ": dialog " + dlg.Name +
                             " is defined twice";
                    return Fail();
                }
            }
            parsed.push_back(std::move(dlg));
        }
        for (auto& dlg : parsed) {
            out->push_back(std::move(dlg));
        }
        return Status::Ok();
    }

  private:
    Status Fail() const { return Status::Failure(Status::Kind::kDamaged, "", error_); }

    // Only the first message is kept, as it is the one nearest the cause. The result is always
    // false, so a caller can fail with a single return.
    bool Error(int line, const std::string& what) {
        if (error_.empty()) {
            error_ = "line " + std::to_string(line) + ": " + what;
        }
        return false;
    }
    bool Error(const std::string& what) { return Error(tok_.Line, what); }

    // Reads the next token into tok_.
    bool Advance() {
        for (;;) {
            // The cast matters: isspace and its relatives are undefined for negative values, which
            // bytes above 0x7F become where char is signed.
            while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
                if (text_[pos_] == '\n') {
                    ++line_;
                }
                ++pos_;
            }
            if (pos_ + 1 < text_.size() && text_[pos_] == '/' && text_[pos_ + 1] == '/') {
                // Stops on the newline without taking it, so that the blank loop counts the line
                // on the next round.
                while (pos_ < text_.size() && text_[pos_] != '\n') {
                    ++pos_;
                }
                continue;
            }
            break;
        }
        // A fresh token has type End, so running out of text is a success here; the Parse methods
        // decide whether the text may stop at that point.
        tok_ = Token{};
        tok_.Line = line_;
        if (pos_ >= text_.size()) {
            return true;
        }
        const char c = text_[pos_];
        if (c == ',') {
            tok_.Type = Tok::Comma;
            ++pos_;
            return true;
        }
        if (c == '|') {
            tok_.Type = Tok::Pipe;
            ++pos_;
            return true;
        }
        // The sign is a token of its own. ReadNumber therefore stays unsigned, and ParseInt is the
        // one place that accepts a minus.
        if (c == '-') {
            tok_.Type = Tok::Minus;
            ++pos_;
            return true;
        }
        // Braces become the keywords themselves, so the parser needs no second case for them and a
        // block opened with { may even close with END.
        if (c == '{' || c == '}') {
            tok_.Type = Tok::Word;
            tok_.Text = c == '{' ? "BEGIN" : "END";
            ++pos_;
            return true;
        }
        if (c == '"') {
            return ReadString();
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            return ReadNumber();
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t start = pos_;
            while (pos_ < text_.size() &&
                   (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
                ++pos_;
            }
            tok_.Type = Tok::Word;
            tok_.Text = std::string(text_.substr(start, pos_ - start));
            return true;
        }
        return Error(line_, std::string("unexpected character '") + c + "'");
    }

    // Called with pos_ on a digit. Only 0x or 0X changes the base; a leading zero does not mean
    // octal, so 010 is 10.
    bool ReadNumber() {
        uint64_t value = 0;
        int base = 10;
        if (text_[pos_] == '0' && pos_ + 1 < text_.size() &&
            (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
            base = 16;
            pos_ += 2;
        }
        size_t digits = 0;
        while (pos_ < text_.size()) {
            const char d = text_[pos_];
            int v;
            if (d >= '0' && d <= '9') {
                v = d - '0';
            } else if (base == 16 && d >= 'a' && d <= 'f') {
                v = d - 'a' + 10;
            } else if (base == 16 && d >= 'A' && d <= 'F') {
                v = d - 'A' + 10;
            } else {
                break;
            }
            value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(v);
            // Tested after each digit, so value is at most 0xFFFFFFFF before the next step, and
            // 0xFFFFFFFF * 16 + 15 still fits in 64 bits.
            if (value > 0xFFFFFFFFull) {
                return Error(line_, "number too large");
            }
            ++digits;
            ++pos_;
        }
        // Only a bare 0x gets here without digits, since a decimal number starts on one.
        if (digits == 0) {
            return Error(line_, "hex number without digits");
        }
        // A trailing L (long) is accepted and ignored, as resource scripts have it.
        if (pos_ < text_.size() && (text_[pos_] == 'L' || text_[pos_] == 'l')) {
            ++pos_;
        }
        // Refuses a number that runs into a word, such as 12abc or 5LL, instead of splitting it
        // into two tokens.
        if (pos_ < text_.size() &&
            (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
            return Error(line_, "bad number");
        }
        tok_.Type = Tok::Number;
        tok_.Value = value;
        return true;
    }

    // Decodes while reading, so Text holds the final bytes. A string cannot span lines; a line
    // break inside one is written as \n.
    bool ReadString() {
        const int startLine = line_;
        ++pos_;  // opening quote
        std::string s;
        for (;;) {
            if (pos_ >= text_.size() || text_[pos_] == '\n') {
                return Error(startLine, "unterminated string");
            }
            const char c = text_[pos_++];
            if (c == '"') {
                // Two quotes in a row stand for one, so "a""b" gives a"b; a single quote ends the
                // string.
                if (pos_ < text_.size() && text_[pos_] == '"') {
                    s.push_back('"');
                    ++pos_;
                    continue;
                }
                break;
            }
            if (c == '\\') {
                if (pos_ >= text_.size()) {
                    return Error(startLine, "unterminated string");
                }
                const char e = text_[pos_++];
                switch (e) {
                    case '"':
                        s.push_back('"');
                        break;
                    case '\\':
                        s.push_back('\\');
                        break;
                    case 'r':
                        s.push_back('\r');
                        break;
                    case 'n':
                        s.push_back('\n');
                        break;
                    case 't':
                        s.push_back('\t');
                        break;
                    // Other escapes are errors, so a path needs its backslashes doubled: \d is
                    // refused, while \t would turn into a tab.
                    default:
                        return Error(line_, std::string("unknown escape \\") + e);
                }
                continue;
            }
            s.push_back(c);
        }
        tok_.Type = Tok::String;
        tok_.Text = std::move(s);
        return true;
    }

    // The type test keeps a quoted "END" from passing for the keyword.
    bool IsWord(const char* word) const {
        return tok_.Type == Tok::Word && EqualNoCase(tok_.Text, word);
    }

    bool ExpectComma() {
        if (tok_.Type != Tok::Comma) {
            return Error("expected ','");
        }
        return Advance();
    }

    // The limit is checked before the sign is applied, so negation cannot overflow. The lowest
    // value accepted is therefore one above the smallest int: with 32 bits, -2147483647 passes and
    // -2147483648 is out of range.
    bool ParseInt(int* out, const char* what) {
        bool negative = false;
        if (tok_.Type == Tok::Minus) {
            negative = true;
            if (!Advance()) {
                return false;
            }
        }
        if (tok_.Type != Tok::Number) {
            return Error(std::string("expected ") + what);
        }
        const uint64_t v = tok_.Value;
        if (v > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
            return Error(std::string(what) + " out of range");
        }
        *out = negative ? -static_cast<int>(v) : static_cast<int>(v);
        return Advance();
    }

    bool ParseString(std::string* out, const char* what) {
        if (tok_.Type != Tok::String) {
            return Error(std::string("expected ") + what + " in double quotes");
        }
        *out = tok_.Text;
        return Advance();
    }

    // [NOT] term { '|' [NOT] term }, applied to *style: terms are ORed in,
    // NOT terms are cleared.
    bool ParseStyle(uint32_t* style) {
        // Terms act from left to right on what the caller put in *style, which is how a script
        // drops a default: PUSHBUTTON starts with WS_TABSTOP, and NOT WS_TABSTOP clears it. Kinds
        // are ORed like flags although they are numbers: BS_DEFPUSHBUTTON | BS_CHECKBOX is 1 | 2 =
        // 3, the value of BS_AUTOCHECKBOX.
        for (;;) {
            bool negate = false;
            if (IsWord("NOT")) {
                negate = true;
                if (!Advance()) {
                    return false;
                }
            }
            uint32_t value;
            if (tok_.Type == Tok::Number) {
                // Nothing is lost in the cast, as ReadNumber stops at 32 bits.
                value = static_cast<uint32_t>(tok_.Value);
            } else if (tok_.Type == Tok::Word) {
                // A separate flag is needed because zero is a valid value: SS_LEFT and
                // BS_PUSHBUTTON are both 0.
                bool found = false;
                value = 0;
                for (const auto& n : kStyleNames) {
                    if (EqualNoCase(tok_.Text, n.Name)) {
                        value = n.Value;
                        found = true;
                        break;
                    }
                }
                if (!found) {
                    return Error("unknown style " + tok_.Text);
                }
            } else {
                return Error("expected a style");
            }
            if (negate) {
                *style &= ~value;
            } else {
                *style |= value;
            }
            if (!Advance()) {
                return false;
            }
            if (tok_.Type != Tok::Pipe) {
                return true;
            }
            if (!Advance()) {
                return false;
            }
        }
    }

    // Takes no comma after the height, so each caller decides what may follow.
    bool ParseRect(ControlTemplate* c) {
        return ParseInt(&c->X, "x") && ExpectComma() && ParseInt(&c->Y, "y") && ExpectComma() &&
               ParseInt(&c->Width, "width") && ExpectComma() && ParseInt(&c->Height, "height");
    }

    // ", style" when a comma follows.
    bool ParseOptionalStyle(uint32_t* style) {
        // Without a comma the defaults stand. With one a style must follow, so a trailing comma is
        // an error.
        if (tok_.Type != Tok::Comma) {
            return true;
        }
        return Advance() && ParseStyle(style);
    }

    // Reads name DIALOG x, y, cx, cy, then STYLE, CLASS, CAPTION and FONT in any order, then the
    // controls between BEGIN and END. STYLE may come once; of a repeated CLASS, CAPTION or FONT
    // the last one counts.
    bool ParseDialog(DialogTemplate* dlg) {
        if (tok_.Type != Tok::Word) {
            return Error("expected a dialog name");
        }
        dlg->Name = tok_.Text;
        nameLine_ = tok_.Line;
        if (!Advance()) {
            return false;
        }
        if (!IsWord("DIALOG")) {
            return Error("expected DIALOG after " + dlg->Name);
        }
        if (!Advance() || !ParseInt(&dlg->X, "x") || !ExpectComma() || !ParseInt(&dlg->Y, "y") ||
            !ExpectComma() || !ParseInt(&dlg->Width, "width") || !ExpectComma() ||
            !ParseInt(&dlg->Height, "height")) {
            return false;
        }
        bool haveStyle = false;
        uint32_t style = 0;
        // Bits that CAPTION and FONT bring with them. They are kept apart until the loop ends, so
        // they hold wherever STYLE stands and a NOT in it cannot clear them.
        uint32_t implied = 0;
        for (;;) {
            if (IsWord("STYLE")) {
                if (haveStyle) {
                    return Error("STYLE given twice");
                }
                haveStyle = true;
                if (!Advance() || !ParseStyle(&style)) {
                    return false;
                }
            } else if (IsWord("CLASS")) {
                if (!Advance() || !ParseString(&dlg->ClassName, "class name")) {
                    return false;
                }
            } else if (IsWord("CAPTION")) {
                implied |= WS_CAPTION;
                if (!Advance() || !ParseString(&dlg->Caption, "caption")) {
                    return false;
                }
            } else if (IsWord("FONT")) {
                implied |= DS_SETFONT;
                if (!Advance() || !ParseInt(&dlg->FontSize, "font size") || !ExpectComma() ||
                    !ParseString(&dlg->FontName, "font name")) {
                    return false;
                }
                // ParseInt lets zero and negative numbers through. With them refused here, a
                // FontSize of 0 means that no FONT was given.
                if (dlg->FontSize <= 0) {
                    return Error("font size must be positive");
                }
            } else {
                break;
            }
        }
        // Even STYLE 0 counts as given and suppresses this default. A dialog with CAPTION but no
        // STYLE or FONT ends as 0x80880000 | 0x00C00000 = 0x80C80000.
        if (!haveStyle) {
            style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        }
        dlg->Style = style | implied;
        if (!IsWord("BEGIN")) {
            return Error("expected BEGIN");
        }
        if (!Advance()) {
            return false;
        }
        while (!IsWord("END")) {
            // Tested before ParseControl so that the message names the unclosed dialog rather than
            // asking for a control statement.
            if (tok_.Type == Tok::End) {
                return Error("missing END of dialog " + dlg->Name);
            }
            ControlTemplate c;
            if (!ParseControl(&c)) {
                return false;
            }
            dlg->Controls.push_back(std::move(c));
        }
        // Steps past END, leaving tok_ on the next dialog's name or the end of the text for
        // ParseAll.
        return Advance();
    }

    // The keyword picks the class and default bits before any argument is read, so an optional
    // style works on top of them. c must be fresh: what a form lacks, such as the text of an
    // EDITTEXT, keeps its initial value.
    bool ParseControl(ControlTemplate* c) {
        if (tok_.Type != Tok::Word) {
            return Error("expected a control statement");
        }
        // Copied because Advance replaces tok_. The line is kept too, so that an unknown keyword
        // is reported where it stands.
        const std::string kw = tok_.Text;
        const int kwLine = tok_.Line;
        if (!Advance()) {
            return false;
        }
        // Each control starts as a visible child; NOT WS_VISIBLE in its style hides it.
        c->Style = WS_CHILD | WS_VISIBLE;
        auto is = [&](const char* w) { return EqualNoCase(kw, w); };

        // The general form puts the class and a required style before the rectangle. The class may
        // be quoted or bare and is not checked against known ones, and no class defaults such as
        // WS_TABSTOP are added.
        if (is("CONTROL")) {
            if (!ParseString(&c->Text, "text") || !ExpectComma() || !ParseInt(&c->Id, "id") ||
                !ExpectComma()) {
                return false;
            }
            if (tok_.Type == Tok::String || tok_.Type == Tok::Word) {
                c->ClassName = tok_.Text;
                if (!Advance()) {
                    return false;
                }
            } else {
                return Error("expected a class name");
            }
            return ExpectComma() && ParseStyle(&c->Style) && ExpectComma() && ParseRect(c);
        }

        struct TextForm {
            const char* Keyword;
            const char* Class;
            uint32_t Defaults;
        };
        // Statements of the form KEYWORD "text", id, x, y, cx, cy [, style].
        static const TextForm kTextForms[] = {
            {"LTEXT", "STATIC", SS_LEFT | WS_GROUP},
            {"CTEXT", "STATIC", SS_CENTER | WS_GROUP},
            {"RTEXT", "STATIC", SS_RIGHT | WS_GROUP},
            {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP},
            {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP},
            {"GROUPBOX", "BUTTON", BS_GROUPBOX},
            {"CHECKBOX", "BUTTON", BS_CHECKBOX | WS_TABSTOP},
            {"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP},
            {"RADIOBUTTON", "BUTTON", BS_RADIOBUTTON},
            {"AUTORADIOBUTTON", "BUTTON", BS_AUTORADIOBUTTON},
        };
        // DEFPUSHBUTTON, for example, gives class BUTTON and 0x50000000 | 0x1 | 0x00010000 =
        // 0x50010001 before its own style is applied.
        for (const auto& f : kTextForms) {
            if (is(f.Keyword)) {
                c->ClassName = f.Class;
                c->Style |= f.Defaults;
                return ParseString(&c->Text, "text") && ExpectComma() && ParseInt(&c->Id, "id") &&
                       ExpectComma() && ParseRect(c) && ParseOptionalStyle(&c->Style);
            }
        }

        // Statements of the form KEYWORD id, x, y, cx, cy [, style].
        if (is("EDITTEXT") || is("LISTBOX")) {
            // A LISTBOX starts unsorted and without a scroll bar; LBS_STANDARD in its style adds
            // both.
            if (is("EDITTEXT")) {
                c->ClassName = "EDIT";
                c->Style |= ES_LEFT | WS_BORDER | WS_TABSTOP;
            } else {
                c->ClassName = "LISTBOX";
                c->Style |= LBS_NOTIFY | WS_BORDER;
            }
            return ParseInt(&c->Id, "id") && ExpectComma() && ParseRect(c) &&
                   ParseOptionalStyle(&c->Style);
        }

        // ICON "name", id, x, y [, cx, cy [, style]]
        if (is("ICON")) {
            // An icon is a STATIC whose Text holds the icon's name instead of words to show.
            c->ClassName = "STATIC";
            c->Style |= SS_ICON;
            if (!ParseString(&c->Text, "icon name") || !ExpectComma() || !ParseInt(&c->Id, "id") ||
                !ExpectComma() || !ParseInt(&c->X, "x") || !ExpectComma() ||
                !ParseInt(&c->Y, "y")) {
                return false;
            }
            // Without a size, Width and Height stay 0. Once a comma follows, both are required
            // before a style can come.
            if (tok_.Type != Tok::Comma) {
                return true;
            }
            return Advance() && ParseInt(&c->Width, "width") && ExpectComma() &&
                   ParseInt(&c->Height, "height") && ParseOptionalStyle(&c->Style);
        }

        return Error(kwLine, "unknown control statement " + kw);
    }

    std::string_view text_;
    // The first byte not yet read, which lies just after tok_.
    size_t pos_ = 0;
    // The line of pos_, counted from 1.
    int line_ = 1;
    // The line of the latest dialog's name, for the duplicate message in ParseAll.
    int nameLine_ = 1;
    Token tok_;
    // Empty until something fails.
    std::string error_;
};

}  // namespace

// The class must be settled first, because the same low bits mean different things: 7 is
// BS_GROUPBOX on a BUTTON but SS_BLACKFRAME on a STATIC. The kind is worked out on each call, so
// it follows changes to ClassName and Style.
ControlKind ControlTemplate::Kind() const {
    if (EqualNoCase(ClassName, "BUTTON")) {
        // The mask strips the window bits: an AUTORADIOBUTTON with default style is 0x50000009,
        // and & 0xF leaves 9. Automatic and plain kinds give one result, so code that must tell
        // them apart has to read Style.
        switch (Style & BS_KINDMASK) {
            case BS_DEFPUSHBUTTON:
                return ControlKind::DefPushButton;
            case BS_CHECKBOX:
            case BS_AUTOCHECKBOX:
                return ControlKind::CheckBox;
            case BS_RADIOBUTTON:
            case BS_AUTORADIOBUTTON:
                return ControlKind::RadioButton;
            case BS_GROUPBOX:
                return ControlKind::GroupBox;
            // Takes BS_PUSHBUTTON, which is 0, and the kinds without a case above.
            default:
                return ControlKind::PushButton;
        }
    }
    if (EqualNoCase(ClassName, "BorBtn")) {
        // This bit lies outside the kind mask and is tested first, so a default button with a
        // bitmap answers BitmapButton; its default kind can still be read from Style.
        if ((Style & BBS_BITMAP) != 0) {
            return ControlKind::BitmapButton;
        }
        return (Style & BS_KINDMASK) == BS_DEFPUSHBUTTON ? ControlKind::DefPushButton
                                                         : ControlKind::PushButton;
    }
    if (EqualNoCase(ClassName, "BorShade")) {
        // Anything but BSS_HDIP, zero included, counts as a group box.
        return (Style & BS_KINDMASK) == BSS_HDIP ? ControlKind::DipLine : ControlKind::GroupBox;
    }
    if (EqualNoCase(ClassName, "EDIT")) {
        return ControlKind::Edit;
    }
    if (EqualNoCase(ClassName, "LISTBOX")) {
        return ControlKind::ListBox;
    }
    switch (Style & SS_KINDMASK) {  // STATIC, and any class we do not know
        case SS_ICON:
            return ControlKind::Icon;
        case SS_BLACKRECT:
            return ControlKind::BlackRect;
        case SS_BLACKFRAME:
            return ControlKind::BlackFrame;
        // Left, centred and right text all end here; SS_NOPREFIX is outside the mask and has no
        // effect on the choice.
        default:
            return ControlKind::Static;
    }
}

// Ids are not checked for duplicates, so later controls with the same id can be reached only
// through Controls. The pointer leads into that vector and holds until it changes.
const ControlTemplate* DialogTemplate::Find(int id) const {
    for (const auto& c : Controls) {
        if (c.Id == id) {
            return &c;
        }
    }
    return nullptr;
}

// Each call has its own Parser, so calls with the same out add up, but a name repeated across two
// calls is not noticed.
Status ParseDialogTemplates(std::string_view text, std::vector<DialogTemplate>* out) {
    Parser parser(text);
    return parser.ParseAll(out);
}

// Unlike keywords, names must match in case. The pointer leads into templates_, so it must not
// outlive the library.
const DialogTemplate* DialogLibrary::Find(std::string_view name) const {
    for (const auto& t : templates_) {
        if (t.Name == name) {
            return &t;
        }
    }
    return nullptr;
}

DialogLibrary ParseBuiltInDialogs(std::string_view text) {
    std::vector<DialogTemplate> templates;
    // The Status and its message are dropped here; call ParseDialogTemplates directly to see why a
    // text fails.
    if (!ParseDialogTemplates(text, &templates)) {
        templates.clear();
    }
    return DialogLibrary(std::move(templates));
}
