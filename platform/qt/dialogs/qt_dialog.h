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

class QtDialog : public QDialog, public DialogControls {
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

  public slots:
    // Escape and the dialog's own Close go to the logic's Close.
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter clicks the focused push button, else the default one; with
    // neither it is OK (id 1), as the platform's dialogs do it.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Build(const ControlTemplate& control);
    void EnforceLimit(int id);

    DialogLogic& logic_;
    QString bitmapPrefix_;
    int baseX_ = 1, baseY_ = 1;
    std::map<int, QWidget*> controls_;
    std::map<int, int> limits_;
    std::vector<QWidget*> frames_;
    bool enforcing_ = false;
};
