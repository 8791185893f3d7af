// Dialog templates: data that says what a dialog holds, parsed from the
// resource text in resources/ (the DIALOG statement of resource scripts).
// Coordinates are dialog units. The format is documented in
// docs/dialog-templates.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/status.h"

enum class ControlKind {
    PushButton,     // BUTTON BS_PUSHBUTTON, or the custom button
    DefPushButton,  // BUTTON BS_DEFPUSHBUTTON, or the custom button with that bit
    BitmapButton,   // custom button with BBS_BITMAP: shows bitmap id + 1000
    CheckBox,
    RadioButton,    // BS_RADIOBUTTON or BS_AUTORADIOBUTTON
    GroupBox,       // BS_GROUPBOX, or the custom frame with BSS_GROUP
    DipLine,        // custom frame with BSS_HDIP
    Edit,
    ListBox,
    Static,         // text: left, centred or right by style
    Icon,           // SS_ICON
    BlackRect,      // SS_BLACKRECT, a rule
    BlackFrame,     // SS_BLACKFRAME
};

struct ControlTemplate {
    int Id = -1;
    std::string ClassName;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "BorBtn", "BorShade"
    std::string Text;
    uint32_t Style = 0;     // the control's style bits (dialog_styles.h)
    int X = 0, Y = 0, Width = 0, Height = 0;

    ControlKind Kind() const;
};

struct DialogTemplate {
    std::string Name;       // "STORECLIP_DLG", "TARGET", ...
    int X = 0, Y = 0, Width = 0, Height = 0;
    uint32_t Style = 0;
    std::string ClassName;  // custom dialog class, or empty
    std::string Caption;
    std::string FontName;   // empty: the system font
    int FontSize = 0;
    std::vector<ControlTemplate> Controls;  // in template order

    // The first control with `id`, or nullptr.
    const ControlTemplate* Find(int id) const;
};

// Parses every DIALOG statement of `text` into `out` (appended, in order).
// A syntax error is a kDamaged failure whose message is "line N: what is
// wrong"; `out` is then left as it was.
Status ParseDialogTemplates(std::string_view text, std::vector<DialogTemplate>* out);

// A parsed set of templates, looked up by name.
class DialogLibrary {
public:
    DialogLibrary() = default;
    explicit DialogLibrary(std::vector<DialogTemplate> templates) : templates_(std::move(templates)) {}
    // nullptr when there is no template of that name (names match exactly).
    const DialogTemplate* Find(std::string_view name) const;
    const std::vector<DialogTemplate>& All() const { return templates_; }

private:
    std::vector<DialogTemplate> templates_;
};

// The library of every template in `text`, for text built into a program
// (its tests check that it parses): on a syntax error the library is empty,
// so every lookup in it fails.
DialogLibrary ParseBuiltInDialogs(std::string_view text);
