// A dialog built from a template as Qt widgets, placed by dialog units of the
// dialog's font (x px = x * average character width / 4, y px = y *
// character height / 8). Controls are addressed by id; user actions come back
// to the DialogLogic as (id, code) notifications.
#pragma once

#include <QDialog>
#include <QString>
#include <map>
#include <vector>

#include "platform/dialogs/dialog_host.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/qt/window/qt_owner.h"

class QAbstractButton;
class QLabel;

class QtDialog : public QDialog, public DialogControls, public QtOwner {
    Q_OBJECT
  public:
    // Builds every control of `tmpl`. Bitmap buttons show
    // `bitmapPrefix` + (id + 1000) + ".xpm". `logic` outlives the dialog.
    QtDialog(const DialogTemplate& tmpl, DialogLogic& logic, QWidget* parent,
             const QString& bitmapPrefix = QStringLiteral(":/utility/"));

    // The widget of control `id`, or null. Every control's widget also has
    // the object name "control-<id>" and the property "controlId".
    QWidget* Control(int id) const;
    // The byte limit of edit `id`, or -1 when none was set.
    int TextLimit(int id) const;
    // Dialog units to pixels with this dialog's font.
    QRect UnitsToPixels(int x, int y, int width, int height) const;

    // DialogControls.
    std::string GetText(int id) override;
    void SetText(int id, std::string_view text) override;
    void SetTextLimit(int id, int bytes) override;
    void SelectText(int id, int start, int end) override;
    bool IsChecked(int id) override;
    void SetCheck(int id, bool checked) override;
    void Show(int id, bool visible) override;
    void Enable(int id, bool enabled) override;
    void SetFocus(int id) override;
    void ClearList(int id) override;
    void AddString(int id, std::string_view text) override;
    std::string GetSelectedString(int id) override;
    std::string GetCaption() override;
    void SetCaption(std::string_view caption) override;
    void EndDialog(int result) override;
    WindowRect GetControlRect(int id) override;
    void MoveWindow(WindowRect rect) override { MoveWindowTo(this, rect); }
    int GetDefaultId() override;
    void ShowWindow(bool visible) override;
    void SetDisplayOnly(int id, int tabUnits) override;
    void KillFocus(int id) override;
    void SetIcon(int id, SystemIcon icon) override;
    void PaintControl(int id, const PaintRecorder& picture) override;

    // OwnerWindow.
    WindowRect GetWindowRect() override { return ScreenRectOf(this); }
    void EnableWindow(bool enabled) override { setEnabled(enabled); }
    bool IsWindowEnabled() override { return isEnabled(); }
    QWidget* OwnerWidget() override { return this; }

    // True once the logic has called EndDialog (in set-up, too); the result
    // it was given.
    bool Ended() const { return ended_; }
    int EndResult() const { return endResult_; }
    // How often control `id` has been painted with its picture (tests).
    int PictureRepaints(int id) const;

  public slots:
    // Escape and the dialog's own Close go to the logic's Close.
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter clicks the focused push button, else the default one; with
    // neither it is OK (id 1), as the platform's dialogs do it.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Makes the widget of `control`, places it and files it under its id.
    void Build(const ControlTemplate& control);
    // The widget of one control kind, wired to the logic; null for none.
    QWidget* MakeControl(const ControlTemplate& c);
    QWidget* MakePushButton(const ControlTemplate& c);
    QWidget* MakeBitmapButton(const ControlTemplate& c);
    QWidget* MakeCheckBox(const ControlTemplate& c);
    QWidget* MakeRadioButton(const ControlTemplate& c);
    QWidget* MakeFrame(const ControlTemplate& c);  // a group box or a dip line
    QWidget* MakeMultiLineEdit(const ControlTemplate& c);
    QWidget* MakeLineEdit(const ControlTemplate& c);
    QWidget* MakeListBox(const ControlTemplate& c);
    QWidget* MakeStatic(const ControlTemplate& c);
    QWidget* MakeIcon(const ControlTemplate& c);
    QWidget* MakeBlackShape(const ControlTemplate& c);
    // The template's rectangle in pixels, the control's name and id, disabled.
    void Place(QWidget* w, const ControlTemplate& c);
    // Buttons that are no tab stop take the focus only by a click.
    void SetFocusRule(QWidget* w, const ControlTemplate& c);
    void EnforceLimit(int id);
    // Checks `clicked` and unchecks the other auto radio buttons of its
    // group run.
    void CheckInRun(QAbstractButton* clicked);
    // Arrow keys on a radio button: the focus and the check go to the next
    // (or previous) button of its run, wrapping. False when the focus is on
    // no radio button of a run.
    bool MoveInRun(int key);

    static constexpr int kIconSize = 32;

    DialogLogic& logic_;
    QString bitmapPrefix_;
    int baseX_ = 1, baseY_ = 1;
    std::map<int, QWidget*> controls_;
    std::map<int, int> limits_;
    std::vector<QWidget*> frames_;
    bool enforcing_ = false;
    bool ended_ = false;
    int endResult_ = 0;
    std::map<int, PaintRecorder> pictures_;
    // Statics with a mnemonic and their template index, waiting for a buddy.
    std::vector<std::pair<QLabel*, size_t>> mnemonicLabels_;
    size_t built_ = 0;  // controls built so far
    std::map<int, int> pictureRepaints_;
    // Auto radio buttons and the WS_GROUP run each belongs to.
    std::map<QAbstractButton*, int> radioRuns_;
    int groupRun_ = 0;
};
