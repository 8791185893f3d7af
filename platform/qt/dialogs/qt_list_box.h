// A dialog's list box on Qt: entries that carry the logic's bytes beside
// the text they show, kept in sorted order when the template asks, and the
// keys of a list box: with nothing selected, Down and Home select the first
// entry, Up and End the last.
//
// Entries are gathered and put into the widget in one pass when the list is
// shown or read (Flush), so a list of tens of thousands opens at once.
#pragma once

#include <QByteArray>
#include <QListWidget>
#include <QString>
#include <vector>

class QtListBox : public QListWidget {
  public:
    explicit QtListBox(bool sorted, QWidget* parent = nullptr);

    // Adds an entry showing `text` that gives back `bytes` when selected.
    // A sorted list puts it after every entry that does not sort after it
    // (letters compared without regard to case), so equal entries keep the
    // order they came in.
    void AddEntry(const QString& text, const QByteArray& bytes);
    // Every entry goes, gathered or shown; nothing is selected.
    void ClearEntries();
    // Puts the gathered entries into the widget, nothing selected.
    void Flush();
    // The selected entry's bytes, or empty when nothing is selected.
    QByteArray SelectedBytes();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    struct Pending {
        QString Text;
        QByteArray Bytes;
    };
    bool sorted_;
    std::vector<Pending> pending_;
};
