#include "platform/qt/dialogs/qt_list_box.h"

#include <QKeyEvent>
#include <algorithm>

namespace {

bool SortsBefore(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

}  // namespace

QtListBox::QtListBox(bool sorted, QWidget* parent) : QListWidget(parent), sorted_(sorted) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every entry is one line of the same font: the view need not measure
    // each one to lay out the list.
    setUniformItemSizes(true);
}

void QtListBox::AddEntry(const QString& text, const QByteArray& bytes) {
    pending_.push_back({text, bytes});
}

void QtListBox::ClearEntries() {
    pending_.clear();
    QSignalBlocker block(this);
    clear();
}

void QtListBox::Flush() {
    if (pending_.empty()) {
        return;
    }
    std::vector<Pending> incoming;
    incoming.swap(pending_);
    if (sorted_) {
        std::stable_sort(incoming.begin(), incoming.end(), [](const Pending& a, const Pending& b) {
            return SortsBefore(a.Text, b.Text);
        });
    }
    QSignalBlocker block(this);
    setUpdatesEnabled(false);
    // Entries already shown keep their places; a new one goes after every
    // shown entry that does not sort after it.
    int row = 0;
    for (Pending& p : incoming) {
        if (sorted_) {
            while (row < count() && !SortsBefore(p.Text, item(row)->text())) {
                ++row;
            }
        } else {
            row = count();
        }
        auto* entry = new QListWidgetItem(p.Text);
        entry->setData(Qt::UserRole, p.Bytes);
        insertItem(row, entry);
        ++row;
    }
    setCurrentRow(-1);
    clearSelection();
    setUpdatesEnabled(true);
}

QByteArray QtListBox::SelectedBytes() {
    Flush();
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QByteArray() : selected.first()->data(Qt::UserRole).toByteArray();
}

void QtListBox::keyPressEvent(QKeyEvent* event) {
    Flush();
    // The view keeps a current entry without selecting it (it takes the
    // first on focus): with nothing selected, these keys start at an end
    // instead of one past it.
    if (count() > 0 && selectedItems().isEmpty() && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
            case Qt::Key_Down:
            case Qt::Key_Home:
                setCurrentRow(0);
                return;
            case Qt::Key_Up:
            case Qt::Key_End:
                setCurrentRow(count() - 1);
                return;
            default:
                break;
        }
    }
    QListWidget::keyPressEvent(event);
}

void QtListBox::showEvent(QShowEvent* event) {
    Flush();
    QListWidget::showEvent(event);
}
