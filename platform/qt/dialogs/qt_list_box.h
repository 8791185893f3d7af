// A dialog's list box on Qt: entries that carry the logic's bytes beside
// the text they show, kept in sorted order when the template asks, and the
// keys of a list box: with nothing selected, Down and Home select the first
// entry, Up and End the last.
//
// Entries are gathered and put into the list's model in one step when the
// list is shown or read (Flush); every row is one line of the same height,
// and the bytes of all rows live in one block, so a list of tens of
// thousands opens at once.
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QListView>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QtListBox : public QListView {
  public:
    explicit QtListBox(bool sorted, QWidget* parent = nullptr);

    // Adds an entry that gives back `bytes` when selected. It shows `text`,
    // or, when `text` is null, the bytes themselves, which must then be
    // ASCII. A sorted list puts it after every entry that does not sort
    // after it (letters compared without regard to case), so equal entries
    // keep the order they came in.
    void AddEntry(std::string_view bytes, const QString& text = QString());
    // Every entry goes, gathered or shown; nothing is selected.
    void ClearEntries();
    // Puts the gathered entries into the list, nothing selected.
    void Flush();
    // The selected entry's bytes, or empty when nothing is selected.
    QByteArray SelectedBytes();

    // What the list shows (after a Flush): its rows, the text of one, and
    // whether one is selected.
    int Count() const;
    QString Text(int row) const;
    bool HasSelection() const;
    void SetCurrentRow(int row);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // One entry: its bytes in a pool, and its text when that is not the
    // bytes themselves.
    struct Entry {
        uint32_t Offset = 0;
        uint32_t Length = 0;
        int32_t TextIndex = -1;  // into the texts; -1 for ASCII bytes
    };
    struct Entries {
        std::string Pool;
        std::vector<Entry> Rows;
        std::vector<QString> Texts;

        QString TextOf(const Entry& e) const;
        std::string_view BytesOf(const Entry& e) const {
            return std::string_view(Pool).substr(e.Offset, e.Length);
        }
        void Append(const Entries& from, const Entry& e);
    };

    class Model : public QAbstractListModel {
      public:
        using QAbstractListModel::QAbstractListModel;
        int rowCount(const QModelIndex& parent) const override;
        QVariant data(const QModelIndex& index, int role) const override;
        // The rows become `entries`, in one reset.
        void Replace(Entries entries);
        const Entries& Shown() const { return entries_; }

      private:
        Entries entries_;
    };

    // An ASCII entry's bytes folded to lower case (bytes then order it as a
    // case-blind comparison would): the first sixteen as two numbers, all of
    // them in one pool.
    struct SortKey {
        uint64_t High = 0;  // bytes 0 to 7, the first the highest
        uint64_t Low = 0;   // bytes 8 to 15
        uint32_t Offset = 0;
        uint32_t Length = 0;
    };
    // The order of the gathered entries, sorted; equal ones as they came.
    std::vector<uint32_t> SortedOrder() const;
    void ClearPending();

    bool sorted_;
    Model model_;
    Entries pending_;
    std::vector<SortKey> keys_;
    std::string keyPool_;
};
