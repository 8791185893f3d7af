// Headless dialogs: a DialogHost over a DialogLibrary that keeps each
// control's state in memory and lets a test (or an unattended driver) act as
// the user through scripted answers.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs/dialog_host.h"
#include "platform/dialogs/dialog_template.h"

// What one control holds while its dialog runs.
struct ControlState {
    int Id = -1;
    ControlKind Kind = ControlKind::Static;
    std::string ClassName;
    uint32_t Style = 0;
    std::string Text;
    int TextLimit = 0;  // bytes the user may type into an edit; 0: no limit
    int SelStart = 0, SelEnd = 0;
    bool Checked = false;
    bool Visible = true;
    bool Enabled = true;
    std::vector<std::string> Entries;  // list box entries, in display order
    int Selection = -1;                // index into Entries, -1: none
    bool DisplayOnly = false;          // SetDisplayOnly: no caret, no selection
    int TabUnits = 0;                  // its tab stop, in dialog units
    int FocusKills = 0;                // KillFocus calls
    std::optional<SystemIcon> Icon;    // SetIcon
    PaintRecorder Picture;             // the last PaintControl
    int Paints = 0;                    // PaintControl calls
    WindowRect Rect;                   // in the dialog, pixels (see HeadlessDialogHost)

    std::string SelectedString() const {
        return Selection >= 0 ? Entries[static_cast<size_t>(Selection)] : std::string();
    }
};

// One dialog as it was when its run ended.
struct DialogRun {
    std::string TemplateName;
    std::string Caption;
    std::vector<ControlState> Controls;  // in template order
    int FocusId = -1;
    int Result = -1;  // the EndDialog result; -1 when it never ended
    bool Ended = false;
    bool Modeless = false;
    WindowRect Rect;  // on the screen, when it ended or went
    OwnerWindow* Owner = nullptr;

    // The first control with `id`, or nullptr.
    const ControlState* Find(int id) const;
};

class HeadlessDialogHost;

// A running dialog: the DialogControls the logic sees, plus the verbs with
// which an answer plays the user. Verbs that cannot act (no such control,
// hidden or disabled, the dialog already ended) do nothing, return false and
// record a failure on the host.
class HeadlessDialog : public DialogControls {
  public:
    // Placed at the template's place from the owner's top left (the
    // screen's without an owner).
    HeadlessDialog(HeadlessDialogHost& host, const DialogTemplate& tmpl, DialogLogic& logic,
                   OwnerWindow* owner, bool modeless);

    // DialogControls. Calls naming a control the template lacks record a
    // failure; getters then answer "" or false.
    std::string GetText(int id) override;
    void SetText(int id, std::string_view text) override;
    void SetTextLimit(int id, int bytes) override;
    void SelectText(int id, int start, int end) override;
    bool IsChecked(int id) override;
    void SetCheck(int id, bool checked) override;
    void Show(int id, bool visible) override;
    void Enable(int id, bool enabled) override;
    void SetFocus(int id) override;  // no notification is sent
    void ClearList(int id) override;
    void AddString(int id, std::string_view text) override;
    std::string GetSelectedString(int id) override;
    std::string GetCaption() override { return caption_; }
    void SetCaption(std::string_view caption) override { caption_ = std::string(caption); }
    void EndDialog(int result) override;
    WindowRect GetControlRect(int id) override;
    void MoveWindow(WindowRect rect) override { rect_ = rect; }
    int GetDefaultId() override;
    void ShowWindow(bool visible) override { visible_ = visible; }
    void SetDisplayOnly(int id, int tabUnits) override;
    void KillFocus(int id) override;
    void SetIcon(int id, SystemIcon icon) override;
    void PaintControl(int id, const PaintRecorder& picture) override;

    // OwnerWindow.
    WindowRect GetWindowRect() override { return rect_; }
    void EnableWindow(bool enabled) override { enabled_ = enabled; }
    bool IsWindowEnabled() override { return enabled_; }

    // The user's verbs. None acts on a dialog that is hidden or disabled
    // (a modal child runs over it).
    // Replaces the whole text of edit `id` with `text` as typed: cut to the
    // edit's text limit on a character boundary, LF made CR LF in a
    // multi-line edit, a-z or A-Z folded by ES_UPPERCASE / ES_LOWERCASE.
    bool Type(int id, std::string_view text);
    // Appends `text` at the end of the edit's text, by the same rules.
    bool TypeMore(int id, std::string_view text);
    // Moves the focus to `id`; an edit then notifies EN_SETFOCUS.
    bool Focus(int id);
    // Selects the first entry of list box `id` whose text is `entry`; a
    // notifying list box then sends LBN_SELCHANGE.
    bool Select(int id, std::string_view entry);
    // Clicks button `id`: auto check boxes toggle, an auto radio button is
    // checked and the others of its group cleared; then BN_CLICKED.
    bool Click(int id);
    // Selects `entry` and double-clicks it: LBN_DBLCLK.
    bool DoubleClick(int id, std::string_view entry);
    // Enter: clicks the visible, enabled default push button, or sends
    // BN_CLICKED for id 1 when there is none.
    bool PressEnter();
    // Escape, or the dialog's own Close: logic.Close.
    bool PressEscape();

    // State for the test to read.
    const ControlState* Control(int id) const;
    const std::vector<ControlState>& Controls() const { return controls_; }
    const std::string& TemplateName() const { return name_; }
    int FocusId() const { return focus_; }
    bool Ended() const { return ended_; }
    int Result() const { return result_; }
    bool Visible() const { return visible_; }
    bool Modeless() const { return modeless_; }
    OwnerWindow* Owner() const { return owner_; }
    // The dialog's logic, for an answer that needs to know what is asked.
    DialogLogic& Logic() const { return logic_; }

    DialogRun Snapshot() const;

  private:
    // The control `id`, or nullptr with a failure recorded for `what`.
    ControlState* Mutable(int id, const char* what);
    // Like Mutable, and also nullptr (with a failure) after the dialog ended
    // or when the control is hidden or disabled: what a user can act on.
    ControlState* Actable(int id, const char* what);
    bool Live(const char* what);
    bool TypeInto(ControlState* c, std::string text, bool append);

    HeadlessDialogHost& host_;
    DialogLogic& logic_;
    std::string name_;
    std::string caption_;
    std::vector<ControlState> controls_;
    OwnerWindow* owner_;
    bool modeless_;
    WindowRect rect_;
    int focus_ = -1;
    bool ended_ = false;
    int result_ = -1;
    bool visible_ = false;
    bool enabled_ = true;
};

class HeadlessDialogHost : public DialogHost {
  public:
    using Answer = std::function<void(HeadlessDialog&)>;

    // Dialog units to pixels: x px = x * kBaseX / 4, y px = y * kBaseY / 8,
    // as a font 6 pixels wide and 12 high would give.
    static constexpr int kBaseX = 6;
    static constexpr int kBaseY = 12;
    static WindowRect UnitsToPixels(int x, int y, int width, int height);

    // `library` must outlive the host.
    explicit HeadlessDialogHost(const DialogLibrary& library) : library_(library) {}

    // Queues what the user does in the next dialog to run. With a template
    // name, running any other template records a failure (the answer still
    // runs). Answers are taken in order, by nested dialogs too.
    void QueueAnswer(Answer answer) { QueueAnswer("", std::move(answer)); }
    void QueueAnswer(std::string expectedTemplate, Answer answer);
    size_t PendingAnswers() const { return answers_.size(); }
    // Answers every dialog that finds no queued answer (an unattended run),
    // in place of the failure; an empty function removes it.
    void SetFallbackAnswer(Answer answer) { fallback_ = std::move(answer); }

    // Builds the template's state, runs logic.SetupDialog, then the next
    // answer. Answers the EndDialog result; -1 (with a failure recorded) when
    // there is no such template, no answer is queued and no fallback is
    // set, or the answer returns
    // while the dialog is still open. A dialog that ends during its set-up
    // takes no answer.
    using DialogHost::RunModal;
    int RunModal(std::string_view templateName, DialogLogic& logic, OwnerWindow* owner) override;
    // A modeless dialog takes no queued answer: the test acts on it through
    // OpenDialog (from a pump action, say). When its handle goes, its run is
    // recorded as it was then.
    std::unique_ptr<ModelessDialog> CreateModeless(std::string_view templateName,
                                                   DialogLogic& logic,
                                                   OwnerWindow* owner) override;

    // Called with every picture a dialog's logic draws on a control (the
    // unattended installer reports the copy's progress from it).
    using PaintObserver =
        std::function<void(const HeadlessDialog& dialog, int id, const PaintRecorder& picture)>;
    void SetPaintObserver(PaintObserver observer) { paintObserver_ = std::move(observer); }

    // The newest dialog of `templateName` that is running now (modal or
    // modeless), or null.
    HeadlessDialog* OpenDialog(std::string_view templateName);

    // Every run so far, in the order the dialogs opened, each with its
    // controls as they were when it ended.
    const std::vector<DialogRun>& Runs() const { return runs_; }
    // Failures: a run that could not be answered, a verb that could not act,
    // a control id the template lacks. Empty when all went as scripted.
    const std::vector<std::string>& Failures() const { return failures_; }
    void ClearRecord() {
        runs_.clear();
        failures_.clear();
    }

    void RecordFailure(std::string what) { failures_.push_back(std::move(what)); }

  private:
    friend class HeadlessModelessDialog;
    friend class HeadlessDialog;
    void Opened(HeadlessDialog* dialog) { open_.push_back(dialog); }
    void Closed(HeadlessDialog* dialog, size_t slot);

    struct Queued {
        std::string Expected;
        Answer Run;
    };

    const DialogLibrary& library_;
    std::deque<Queued> answers_;
    Answer fallback_;
    std::vector<DialogRun> runs_;
    std::vector<std::string> failures_;
    std::vector<HeadlessDialog*> open_;
    PaintObserver paintObserver_;
};
