/*
 * Runs dialogs without a screen: a template becomes a list of control states, and a test's answer
 * acts on them as a user would. User actions such as Type, Select and Click pass the checks in
 * Actable, change the state and, where due, notify the DialogLogic, which works on the same dialog
 * through its setters. RunModal runs one answer per dialog, while CreateModeless returns a handle
 * that owns the dialog. Both reserve a slot in runs_ first, and Closed fills it with the final
 * snapshot.
 */
#include "platform/headless/dialogs/headless_dialog_host.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/dialogs/dialog_styles.h"
#include "platform/text.h"

namespace {

// The casts matter: tolower is undefined for the negative values that bytes above 127 have where
// char is signed.
bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

bool IsButton(ControlKind k) {
    return k == ControlKind::PushButton || k == ControlKind::DefPushButton ||
           k == ControlKind::BitmapButton || k == ControlKind::CheckBox ||
           k == ControlKind::RadioButton;
}

// Only the standard button class checks itself; the custom buttons do not.
bool IsButtonClass(const ControlState& c) {
    static constexpr std::string_view kButton = "BUTTON";
    return c.ClassName.size() == kButton.size() &&
           std::equal(c.ClassName.begin(), c.ClassName.end(), kButton.begin(), [](char a, char b) {
               // Only the class name is converted, so kButton has to stay in upper case.
               return std::toupper(static_cast<unsigned char>(a)) == b;
           });
}

}  // namespace

const ControlState* DialogRun::Find(int id) const {
    for (const auto& c : Controls) {
        if (c.Id == id) {
            return &c;
        }
    }
    return nullptr;
}

// Four horizontal units make one kBaseX and eight vertical ones one kBaseY. Multiplying before
// dividing loses less: were kBaseX 6, 3 units would give 18 / 4 = 4, not 3 * 1 = 3. Sizes are
// scaled apart from positions, so equal widths stay equal wherever the controls stand.
WindowRect HeadlessDialogHost::UnitsToPixels(int x, int y, int width, int height) {
    const int left = x * kBaseX / 4;
    const int top = y * kBaseY / 8;
    return WindowRect{left, top, left + width * kBaseX / 4, top + height * kBaseY / 8};
}

HeadlessDialog::HeadlessDialog(HeadlessDialogHost& host, const DialogTemplate& tmpl,
                               DialogLogic& logic, OwnerWindow* owner, bool modeless)
    : host_(host),
      logic_(logic),
      name_(tmpl.Name),
      caption_(tmpl.Caption),
      owner_(owner),
      modeless_(modeless) {
    // Template positions count from the owner's top left corner, so both corners of the rectangle
    // are shifted by it below.
    const WindowRect origin = owner != nullptr ? owner->GetWindowRect() : WindowRect{};
    rect_ = HeadlessDialogHost::UnitsToPixels(tmpl.X, tmpl.Y, tmpl.Width, tmpl.Height);
    rect_ = WindowRect{rect_.Left + origin.Left, rect_.Top + origin.Top, rect_.Right + origin.Left,
                       rect_.Bottom + origin.Top};
    controls_.reserve(tmpl.Controls.size());
    for (const auto& t : tmpl.Controls) {
        ControlState c;
        c.Rect = HeadlessDialogHost::UnitsToPixels(t.X, t.Y, t.Width, t.Height);
        c.Id = t.Id;
        c.Kind = t.Kind();
        c.ClassName = t.ClassName;
        c.Style = t.Style;
        c.Text = t.Text;
        c.Visible = (t.Style & WS_VISIBLE) != 0;
        c.Enabled = (t.Style & WS_DISABLED) == 0;
        // The first visible, enabled tab stop in template order gets the focus; -1 means none has
        // been found yet.
        if (focus_ == -1 && c.Visible && c.Enabled && (t.Style & WS_TABSTOP) != 0) {
            focus_ = c.Id;
        }
        controls_.push_back(std::move(c));
    }
}

// The lookup behind the getters and setters. An unknown id is reported under the caller's name,
// `what`, and the nullptr makes the caller do nothing or return an empty value. With duplicate ids
// the first control wins.
ControlState* HeadlessDialog::Mutable(int id, const char* what) {
    for (auto& c : controls_) {
        if (c.Id == id) {
            return &c;
        }
    }
    host_.RecordFailure(name_ + ": " + what + ": no control " + std::to_string(id));
    return nullptr;
}

// Unlike Mutable, this reports nothing for an unknown id, so it can be used to ask whether a
// control exists.
const ControlState* HeadlessDialog::Control(int id) const {
    for (const auto& c : controls_) {
        if (c.Id == id) {
            return &c;
        }
    }
    return nullptr;
}

std::string HeadlessDialog::GetText(int id) {
    ControlState* c = Mutable(id, "GetText");
    return c != nullptr ? c->Text : std::string();
}

void HeadlessDialog::SetText(int id, std::string_view text) {
    if (ControlState* c = Mutable(id, "SetText")) {
        c->Text = std::string(text);
        // Reset because the old offsets could lie beyond the end of a shorter new text.
        c->SelStart = c->SelEnd = 0;
    }
}

void HeadlessDialog::SetTextLimit(int id, int bytes) {
    if (ControlState* c = Mutable(id, "SetTextLimit")) {
        // 0 stands for no limit, which is how TypeInto reads it. The limit applies to typing only;
        // SetText stores its text uncut.
        c->TextLimit = bytes > 0 ? bytes : 0;
    }
}

void HeadlessDialog::SelectText(int id, int start, int end) {
    if (ControlState* c = Mutable(id, "SelectText")) {
        const int size = static_cast<int>(c->Text.size());
        c->SelStart = std::clamp(start, 0, size);
        // A negative end means the end of the text, and an end before the start is raised to it.
        // In "hello", 2 and -1 select 2 to 5, while 4 and 1 give the empty range 4 to 4.
        c->SelEnd = end < 0 ? size : std::clamp(end, c->SelStart, size);
    }
}

bool HeadlessDialog::IsChecked(int id) {
    ControlState* c = Mutable(id, "IsChecked");
    return c != nullptr && c->Checked;
}

void HeadlessDialog::SetCheck(int id, bool checked) {
    if (ControlState* c = Mutable(id, "SetCheck")) {
        c->Checked = checked;
    }
}

void HeadlessDialog::Show(int id, bool visible) {
    if (ControlState* c = Mutable(id, "Show")) {
        c->Visible = visible;
    }
}

void HeadlessDialog::Enable(int id, bool enabled) {
    if (ControlState* c = Mutable(id, "Enable")) {
        c->Enabled = enabled;
    }
}

void HeadlessDialog::SetFocus(int id) {
    if (Mutable(id, "SetFocus") != nullptr) {
        focus_ = id;
    }
}

void HeadlessDialog::ClearList(int id) {
    if (ControlState* c = Mutable(id, "ClearList")) {
        c->Entries.clear();
        c->Selection = -1;
    }
}

void HeadlessDialog::AddString(int id, std::string_view text) {
    ControlState* c = Mutable(id, "AddString");
    if (c == nullptr) {
        return;
    }
    std::string entry(text);
    auto at = c->Entries.end();
    if ((c->Style & LBS_SORT) != 0) {
        // upper_bound puts an entry after its equals: "B" added to "a", "b", "c" goes to index 2.
        // This relies on the list being in order already.
        at = std::upper_bound(c->Entries.begin(), c->Entries.end(), entry, LessNoCase);
    }
    // Taken before the insert, which invalidates the iterator.
    const int index = static_cast<int>(at - c->Entries.begin());
    c->Entries.insert(at, std::move(entry));
    // With entry 1 selected, an insert at 0 or 1 moves the selection to 2, and one at 2 leaves it
    // alone. No selection (-1) is below every index and stays -1.
    if (c->Selection >= index) {
        ++c->Selection;  // the selected entry stays selected
    }
}

std::string HeadlessDialog::GetSelectedString(int id) {
    ControlState* c = Mutable(id, "GetSelectedString");
    return c != nullptr ? c->SelectedString() : std::string();
}

void HeadlessDialog::EndDialog(int result) {
    // The first result stands; a later call cannot change it.
    if (!ended_) {
        ended_ = true;
        result_ = result;
    }
    // A modeless dialog lives on until its handle is destroyed, so ending it has to hide it here.
    if (modeless_) {
        visible_ = false;
    }
}

WindowRect HeadlessDialog::GetControlRect(int id) {
    // Control rectangles are stored relative to the dialog, so its top left corner is added to
    // both corners.
    const ControlState* c = Mutable(id, "GetControlRect");
    if (c == nullptr) {
        return WindowRect{};
    }
    return WindowRect{rect_.Left + c->Rect.Left, rect_.Top + c->Rect.Top,
                      rect_.Left + c->Rect.Right, rect_.Top + c->Rect.Bottom};
}

// Takes the first default button even when it is hidden or disabled, unlike PressEnter; 0 when
// there is none.
int HeadlessDialog::GetDefaultId() {
    for (const auto& c : controls_) {
        if (c.Kind == ControlKind::DefPushButton) {
            return c.Id;
        }
    }
    return 0;
}

void HeadlessDialog::SetDisplayOnly(int id, int tabUnits) {
    if (ControlState* c = Mutable(id, "SetDisplayOnly")) {
        c->DisplayOnly = true;
        c->TabUnits = tabUnits;
        c->SelStart = c->SelEnd = 0;
    }
}

void HeadlessDialog::KillFocus(int id) {
    if (ControlState* c = Mutable(id, "KillFocus")) {
        ++c->FocusKills;
        c->SelStart = c->SelEnd = 0;
    }
}

void HeadlessDialog::SetIcon(int id, SystemIcon icon) {
    if (ControlState* c = Mutable(id, "SetIcon")) {
        c->Icon = icon;
    }
}

void HeadlessDialog::PaintControl(int id, const PaintRecorder& picture) {
    if (ControlState* c = Mutable(id, "PaintControl")) {
        // Stored and counted before the observer runs, so the observer finds the control already
        // up to date.
        c->Picture = picture;
        ++c->Paints;
        if (host_.paintObserver_) {
            host_.paintObserver_(*this, id, picture);
        }
    }
}

// Tells whether a user could act on the dialog at all. Ending is tested first, because an ended
// modeless dialog is hidden too and would otherwise be reported as merely hidden.
bool HeadlessDialog::Live(const char* what) {
    if (ended_) {
        host_.RecordFailure(name_ + ": " + what + " after the dialog ended");
        return false;
    }
    if (!visible_ || !enabled_) {
        host_.RecordFailure(name_ + ": " + what + ": the dialog is " +
                            (visible_ ? "disabled" : "hidden"));
        return false;
    }
    return true;
}

// The gate for user actions on a control: the dialog must be live, the control must exist, and it
// must be visible and enabled. The logic's own setters use Mutable alone, so they can also change
// hidden or disabled controls.
ControlState* HeadlessDialog::Actable(int id, const char* what) {
    if (!Live(what)) {
        return nullptr;
    }
    ControlState* c = Mutable(id, what);
    if (c == nullptr) {
        return nullptr;
    }
    if (!c->Visible || !c->Enabled) {
        host_.RecordFailure(name_ + ": " + what + ": control " + std::to_string(c->Id) +
                            (c->Visible ? " is disabled" : " is hidden"));
        return nullptr;
    }
    return c;
}

bool HeadlessDialog::TypeInto(ControlState* c, std::string text, bool append) {
    if (c->Kind != ControlKind::Edit || (c->Style & ES_READONLY) != 0) {
        host_.RecordFailure(name_ + ": cannot type into control " + std::to_string(c->Id));
        return false;
    }
    // Converted before the limit is applied, so a line end counts as two bytes: "a\nb" needs room
    // for 4.
    if ((c->Style & ES_MULTILINE) != 0) {
        text = LfToCrLf(text);
    }
    for (char& ch : text) {
        // Only the ASCII letters change case; other bytes, such as those of UTF-8 sequences, pass
        // through unchanged.
        if ((c->Style & ES_UPPERCASE) != 0 && ch >= 'a' && ch <= 'z') {
            ch = static_cast<char>(ch - 'a' + 'A');
        } else if ((c->Style & ES_LOWERCASE) != 0 && ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    std::string base = append ? c->Text : std::string();
    if (c->TextLimit > 0) {
        const size_t limit = static_cast<size_t>(c->TextLimit);
        // SetText may have left more text than the limit allows, and the unsigned subtraction
        // would then wrap to a huge value. With a limit of 5 and 3 bytes present, 2 more fit.
        const size_t room = base.size() < limit ? limit - base.size() : 0;
        text = Bounded(text, room);
    }
    c->Text = base + text;
    c->SelStart = c->SelEnd = static_cast<int>(c->Text.size());
    // Typing moves the focus without notifying the logic; only Focus sends EN_SETFOCUS.
    focus_ = c->Id;
    return true;
}

bool HeadlessDialog::Type(int id, std::string_view text) {
    ControlState* c = Actable(id, "Type");
    return c != nullptr && TypeInto(c, std::string(text), false);
}

bool HeadlessDialog::TypeMore(int id, std::string_view text) {
    ControlState* c = Actable(id, "TypeMore");
    return c != nullptr && TypeInto(c, std::string(text), true);
}

bool HeadlessDialog::Focus(int id) {
    ControlState* c = Actable(id, "Focus");
    if (c == nullptr) {
        return false;
    }
    // Set before the logic is told, so that a SetFocus made while it handles the notification is
    // not overwritten.
    focus_ = id;
    if (c->Kind == ControlKind::Edit) {
        logic_.Command(*this, id, EN_SETFOCUS);
    }
    return true;
}

bool HeadlessDialog::Select(int id, std::string_view entry) {
    ControlState* c = Actable(id, "Select");
    if (c == nullptr) {
        return false;
    }
    // The match is exact, case included, and the first of several equal entries is taken.
    auto it = std::find(c->Entries.begin(), c->Entries.end(), entry);
    if (c->Kind != ControlKind::ListBox || it == c->Entries.end()) {
        host_.RecordFailure(name_ + ": list " + std::to_string(id) + " has no entry \"" +
                            std::string(entry) + "\"");
        return false;
    }
    c->Selection = static_cast<int>(it - c->Entries.begin());
    focus_ = id;
    // As in Windows, a list box without LBS_NOTIFY changes its selection silently.
    if ((c->Style & LBS_NOTIFY) != 0) {
        logic_.Command(*this, id, LBN_SELCHANGE);
    }
    return true;
}

bool HeadlessDialog::Click(int id) {
    ControlState* c = Actable(id, "Click");
    if (c == nullptr) {
        return false;
    }
    if (!IsButton(c->Kind)) {
        host_.RecordFailure(name_ + ": control " + std::to_string(id) + " is not a button");
        return false;
    }
    const uint32_t kind = c->Style & BS_KINDMASK;
    // The automatic kinds change their check before BN_CLICKED is sent, so the logic already reads
    // the new state. For other kinds the check is left to the logic.
    if (IsButtonClass(*c) && kind == BS_AUTOCHECKBOX) {
        c->Checked = !c->Checked;
    } else if (IsButtonClass(*c) && kind == BS_AUTORADIOBUTTON) {
        // The group runs from the nearest WS_GROUP control at or before this
        // one up to the next WS_GROUP control.
        const size_t self = static_cast<size_t>(c - controls_.data());
        // With WS_GROUP on controls 2 and 5, a click on 3 walks back to 2, and the loop below
        // covers 2 to 4. With no such style at or before the clicked control, the walk ends at
        // control 0.
        size_t first = self;
        while (first > 0 && (controls_[first].Style & WS_GROUP) == 0) {
            --first;
        }
        for (size_t i = first; i < controls_.size(); ++i) {
            // The test starts after the clicked control because the group's first control carries
            // WS_GROUP itself and must not end the loop.
            if (i > self && (controls_[i].Style & WS_GROUP) != 0) {
                break;
            }
            ControlState& other = controls_[i];
            if (other.Kind == ControlKind::RadioButton &&
                (other.Style & BS_KINDMASK) == BS_AUTORADIOBUTTON) {
                // Checks the clicked button and clears the others in one pass; controls of other
                // kinds inside the group are left alone.
                other.Checked = i == self;
            }
        }
    }
    focus_ = id;
    logic_.Command(*this, id, BN_CLICKED);
    return true;
}

bool HeadlessDialog::DoubleClick(int id, std::string_view entry) {
    if (!Select(id, entry)) {
        return false;
    }
    // Select may already have sent LBN_SELCHANGE, and the logic may have ended the dialog in
    // answer to it. The double click is then not delivered, yet the action counts as done.
    if (!ended_) {
        logic_.Command(*this, id, LBN_DBLCLK);
    }
    return true;
}

bool HeadlessDialog::PressEnter() {
    if (!Live("PressEnter")) {
        return false;
    }
    for (const auto& c : controls_) {
        // Hidden and disabled default buttons are passed over, since Click would refuse them and
        // report a failure.
        if (c.Kind == ControlKind::DefPushButton && c.Visible && c.Enabled) {
            return Click(c.Id);
        }
    }
    // Without a usable default button the command for id 1 goes straight to the logic, with no
    // check that such a control exists.
    logic_.Command(*this, 1, BN_CLICKED);
    return true;
}

bool HeadlessDialog::PressEscape() {
    if (!Live("PressEscape")) {
        return false;
    }
    // The logic decides whether the dialog ends; true only says that the key reached it.
    logic_.Close(*this);
    return true;
}

DialogRun HeadlessDialog::Snapshot() const {
    DialogRun run;
    run.TemplateName = name_;
    run.Caption = caption_;
    run.Controls = controls_;
    run.FocusId = focus_;
    // -1 is also a possible result of EndDialog, so Ended is what tells the two cases apart.
    run.Result = ended_ ? result_ : -1;
    run.Ended = ended_;
    run.Modeless = modeless_;
    run.Rect = rect_;
    run.Owner = owner_;
    return run;
}

void HeadlessDialogHost::QueueAnswer(std::string expectedTemplate, Answer answer) {
    answers_.push_back(Queued{std::move(expectedTemplate), std::move(answer)});
}

// The handle of a modeless dialog: the dialog lives as long as it does.
class HeadlessModelessDialog : public ModelessDialog {
  public:
    HeadlessModelessDialog(HeadlessDialogHost& host, std::unique_ptr<HeadlessDialog> dialog,
                           size_t slot)
        : host_(host), dialog_(std::move(dialog)), slot_(slot) {}
    // The destructor's body runs before the members are destroyed, so Closed can still take a
    // snapshot of the dialog.
    ~HeadlessModelessDialog() override { host_.Closed(dialog_.get(), slot_); }
    HeadlessModelessDialog(const HeadlessModelessDialog&) = delete;
    HeadlessModelessDialog& operator=(const HeadlessModelessDialog&) = delete;
    DialogControls& Controls() override { return *dialog_; }

  private:
    HeadlessDialogHost& host_;
    std::unique_ptr<HeadlessDialog> dialog_;
    size_t slot_;
};

// Has to be called while the dialog is still alive: it takes the pointer out of open_, so
// OpenDialog cannot return a dead dialog, and then records the final state.
void HeadlessDialogHost::Closed(HeadlessDialog* dialog, size_t slot) {
    open_.erase(std::remove(open_.begin(), open_.end(), dialog), open_.end());
    if (slot < runs_.size()) {
        runs_[slot] = dialog->Snapshot();
    }
}

HeadlessDialog* HeadlessDialogHost::OpenDialog(std::string_view templateName) {
    // Searched from the back, so of several dialogs with the same name the one latest in open_ is
    // found. An ended dialog is passed over even while its handle exists.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if ((*it)->TemplateName() == templateName && !(*it)->Ended()) {
            return *it;
        }
    }
    return nullptr;
}

std::unique_ptr<ModelessDialog> HeadlessDialogHost::CreateModeless(std::string_view templateName,
                                                                   DialogLogic& logic,
                                                                   OwnerWindow* owner) {
    const DialogTemplate* tmpl = library_.Find(templateName);
    if (tmpl == nullptr) {
        RecordFailure("no dialog template " + std::string(templateName));
        return nullptr;
    }
    // The slot is taken before the dialog runs, so runs_ follows the order of opening: an outer
    // dialog gets 0 and one opened from it 1, though the inner one closes first. An index is kept
    // because a reference would not survive the vector's growth.
    const size_t slot = runs_.size();
    runs_.push_back(DialogRun{});
    runs_[slot].TemplateName = tmpl->Name;
    runs_[slot].Modeless = true;
    auto dialog = std::make_unique<HeadlessDialog>(*this, *tmpl, logic, owner, true);
    HeadlessDialog* raw = dialog.get();
    Opened(raw);
    // The handle owns the dialog before the logic runs, so an exception from SetupDialog still
    // goes through Closed.
    auto handle = std::make_unique<HeadlessModelessDialog>(*this, std::move(dialog), slot);
    logic.SetupDialog(*raw);
    return handle;
}

int HeadlessDialogHost::RunModal(std::string_view templateName, DialogLogic& logic,
                                 OwnerWindow* owner) {
    const DialogTemplate* tmpl = library_.Find(templateName);
    if (tmpl == nullptr) {
        RecordFailure("no dialog template " + std::string(templateName));
        return -1;
    }
    const size_t slot = runs_.size();
    runs_.push_back(DialogRun{});
    runs_[slot].TemplateName = tmpl->Name;

    HeadlessDialog dialog(*this, *tmpl, logic, owner, false);
    Opened(&dialog);
    const OwnerDisabled disabled(owner);
    logic.SetupDialog(dialog);
    // The logic may end the dialog during setup. It is then never shown and uses up no answer,
    // which stays queued for the next dialog.
    if (!dialog.Ended()) {
        dialog.ShowWindow(true);
        if (answers_.empty() && fallback_) {
            const Answer fallback = fallback_;  // may be replaced while it runs
            fallback(dialog);
            if (!dialog.Ended()) {
                RecordFailure(tmpl->Name + ": the fallback answer left the dialog open");
            }
        } else if (answers_.empty()) {
            RecordFailure(tmpl->Name + ": no answer queued");
        } else {
            // Taken off the queue before it runs, because the answer may open another modal
            // dialog, whose RunModal must find the following answer at the front.
            Queued next = std::move(answers_.front());
            answers_.pop_front();
            // An empty Expected fits any dialog. After a mismatch is reported the answer still
            // runs, so the dialog gets a chance to end.
            if (!next.Expected.empty() && next.Expected != tmpl->Name) {
                RecordFailure(tmpl->Name + ": the answer was meant for " + next.Expected);
            }
            next.Run(dialog);
            if (!dialog.Ended()) {
                RecordFailure(tmpl->Name + ": the answer left the dialog open");
            }
        }
    }
    Closed(&dialog, slot);
    // A dialog left open gives -1, the same value as a missing template; the recorded failures
    // tell them apart.
    return dialog.Ended() ? dialog.Result() : -1;
}
