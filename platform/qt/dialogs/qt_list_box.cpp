/*
 * A list view over its own flat model that takes entries in two stages. AddEntry only gathers them
 * in `pending_`, with a sort key for each row when the list is sorted; Flush orders that batch,
 * merges it with the rows already shown and swaps the result into the model in one reset. Showing
 * the list, a key press and SelectedBytes flush first, while Count and Text read just what the
 * model holds.
 */
#include "platform/qt/dialogs/qt_list_box.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <algorithm>

QString QtListBox::Entries::TextOf(const Entry& e) const {
    if (e.TextIndex >= 0) {
        return Texts[static_cast<size_t>(e.TextIndex)];
    }
    return QString::fromLatin1(Pool.data() + e.Offset, static_cast<qsizetype>(e.Length));
}

void QtListBox::Entries::Append(const Entries& from, const Entry& e) {
    // Offsets and text indexes hold only within their own Entries, so the copy gets new ones: the
    // pool's size before the bytes are appended, and the next free place in `Texts`.
    Entry copy{static_cast<uint32_t>(Pool.size()), e.Length, -1};
    Pool.append(from.BytesOf(e));
    if (e.TextIndex >= 0) {
        copy.TextIndex = static_cast<int32_t>(Texts.size());
        Texts.push_back(from.Texts[static_cast<size_t>(e.TextIndex)]);
    }
    Rows.push_back(copy);
}

int QtListBox::Model::rowCount(const QModelIndex& parent) const {
    // A flat list: rows hang under the invalid root index only, and no row has children.
    return parent.isValid() ? 0 : static_cast<int>(entries_.Rows.size());
}

QVariant QtListBox::Model::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(entries_.Rows.size())) {
        return {};
    }
    const Entry& e = entries_.Rows[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        return entries_.TextOf(e);
    }
    if (role == Qt::UserRole) {
        std::string_view bytes = entries_.BytesOf(e);
        // The QByteArray takes its own copy, so the caller's bytes outlive a later reset of the
        // model.
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    return {};
}

void QtListBox::Model::Replace(Entries entries) {
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

QtListBox::QtListBox(bool sorted, QWidget* parent) : QListView(parent), sorted_(sorted) {
    setModel(&model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every entry is one line of the same font: the view need not measure
    // each one to lay out the list.
    setUniformItemSizes(true);
}

void QtListBox::AddEntry(std::string_view bytes, const QString& text) {
    // The offset is the pool's size before the append, which is where these bytes will start.
    Entry e{static_cast<uint32_t>(pending_.Pool.size()), static_cast<uint32_t>(bytes.size()), -1};
    pending_.Pool.append(bytes);
    if (!text.isNull()) {
        e.TextIndex = static_cast<int32_t>(pending_.Texts.size());
        pending_.Texts.push_back(text);
    }
    pending_.Rows.push_back(e);
    if (!sorted_) {
        return;
    }
    SortKey key;
    // An entry with its own text gets an empty key, since its text is compared instead. The key is
    // still pushed, because SortedOrder reads `keys_` by row index.
    if (text.isNull()) {
        key.Offset = static_cast<uint32_t>(keyPool_.size());
        key.Length = e.Length;
        for (size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            const char folded = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
            keyPool_ += folded;
            if (i < 8) {
                // The first byte lands in the top bits, so comparing the numbers compares the
                // bytes in order. "Ab" folds to "ab" and gives High 0x6162000000000000; the unused
                // low bytes stay zero.
                key.High |= uint64_t{static_cast<uint8_t>(folded)} << (8 * (7 - i));
            } else if (i < 16) {
                key.Low |= uint64_t{static_cast<uint8_t>(folded)} << (8 * (15 - i));
            }
        }
    }
    keys_.push_back(key);
}

std::vector<uint32_t> QtListBox::SortedOrder() const {
    std::vector<uint32_t> order(pending_.Rows.size());
    for (uint32_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    if (!sorted_) {
        return order;
    }
    const std::string_view pool(keyPool_);
    // Sorts indexes, not entries. Two entries without a text of their own are mostly settled by
    // one or two number comparisons, and the pooled keys are read only when the first sixteen
    // bytes tie.
    std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) {
        const Entry& ex = pending_.Rows[x];
        const Entry& ey = pending_.Rows[y];
        int c;
        if (ex.TextIndex < 0 && ey.TextIndex < 0) {
            const SortKey& a = keys_[x];
            const SortKey& b = keys_[y];
            // A zero byte ties with the padding of a shorter prefix; the
            // whole keys then decide.
            if (a.High != b.High) {
                return a.High < b.High;
            }
            if (a.Low != b.Low) {
                return a.Low < b.Low;
            }
            c = pool.substr(a.Offset, a.Length).compare(pool.substr(b.Offset, b.Length));
        } else {
            c = QString::compare(pending_.TextOf(ex), pending_.TextOf(ey), Qt::CaseInsensitive);
        }
        // std::sort does not keep equal elements in order, so the index, which is the order of
        // arrival, breaks the tie.
        return c != 0 ? c < 0 : x < y;
    });
    return order;
}

void QtListBox::ClearPending() {
    pending_ = Entries();
    keys_.clear();
    keyPool_.clear();
}

void QtListBox::ClearEntries() {
    ClearPending();
    // Both blockers keep listeners from hearing of a selection change while the rows are swapped.
    // The model's own signals are not blocked, so the view still sees the reset.
    QSignalBlocker block(this);
    QSignalBlocker blockSelection(selectionModel());
    model_.Replace(Entries());
}

void QtListBox::Flush() {
    // With nothing gathered, the rows and the selection stay as they are. Past this point the
    // selection is lost.
    if (pending_.Rows.empty()) {
        return;
    }
    const std::vector<uint32_t> order = SortedOrder();
    const Entries& shown = model_.Shown();
    Entries rows;
    rows.Pool.reserve(shown.Pool.size() + pending_.Pool.size());
    rows.Rows.reserve(shown.Rows.size() + order.size());
    // Entries already shown keep their places; a new one goes after every
    // shown entry that does not sort after it.
    size_t s = 0;
    // Merges two ordered runs, with `s` moving only forward through the shown rows. With "a", "c"
    // shown and "B", "C" gathered, "B" passes "a" and stops at "c", then "C" passes the equal "c":
    // the result is "a", "B", "c", "C".
    for (uint32_t i : order) {
        const Entry& e = pending_.Rows[i];
        if (sorted_ && s < shown.Rows.size()) {
            const QString text = pending_.TextOf(e);
            while (s < shown.Rows.size() &&
                   QString::compare(text, shown.TextOf(shown.Rows[s]), Qt::CaseInsensitive) >= 0) {
                rows.Append(shown, shown.Rows[s++]);
            }
        } else if (!sorted_) {
            // Unsorted, the first new entry copies every shown row ahead of itself; for later ones
            // `s` is already at the end.
            for (; s < shown.Rows.size(); ++s) {
                rows.Append(shown, shown.Rows[s]);
            }
        }
        rows.Append(pending_, e);
    }
    // Shown rows that sort after the last new entry are still to be copied.
    for (; s < shown.Rows.size(); ++s) {
        rows.Append(shown, shown.Rows[s]);
    }
    // `rows` holds its own copies by now, so the gathered entries can go. `shown` refers to the
    // model's entries and must not be used after Replace.
    ClearPending();
    QSignalBlocker block(this);
    QSignalBlocker blockSelection(selectionModel());
    model_.Replace(std::move(rows));
    // Nothing current and nothing selected, as after a reset, so the view
    // still makes its first entry current when it takes the focus.
    selectionModel()->clear();
}

int QtListBox::Count() const {
    return model_.rowCount(QModelIndex());
}

QString QtListBox::Text(int row) const {
    return model_.data(model_.index(row), Qt::DisplayRole).toString();
}

bool QtListBox::HasSelection() const {
    return selectionModel()->hasSelection();
}

void QtListBox::SetCurrentRow(int row) {
    setCurrentIndex(model_.index(row));
}

QByteArray QtListBox::SelectedBytes() {
    // Entries gathered since the last flush are put in first, which clears the selection, so the
    // result is then empty.
    Flush();
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QByteArray()
                              : model_.data(selected.first(), Qt::UserRole).toByteArray();
}

void QtListBox::keyPressEvent(QKeyEvent* event) {
    // Comes before the Count and HasSelection checks, so that keys act on the gathered entries
    // too.
    Flush();
    // The view keeps a current entry without selecting it (it takes the
    // first on focus): with nothing selected, these keys start at an end
    // instead of one past it.
    if (Count() > 0 && !HasSelection() && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
            case Qt::Key_Down:
            case Qt::Key_Home:
                SetCurrentRow(0);
                // Returns without the base class, which would otherwise move on from the row just
                // selected.
                return;
            case Qt::Key_Up:
            case Qt::Key_End:
                SetCurrentRow(Count() - 1);
                return;
            default:
                break;
        }
    }
    QListView::keyPressEvent(event);
}

void QtListBox::showEvent(QShowEvent* event) {
    // The rows must be in the model before the base class handles the event, so the list first
    // appears filled.
    Flush();
    QListView::showEvent(event);
}
