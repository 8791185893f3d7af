#include "platform/qt/dialogs/qt_file_open_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>

#include "platform/qt/window/qt_owner.h"

namespace {

// Bytes of a name that the Name column shows whole before the dialog grows.
constexpr int kNameChars = 28;

// The detail view's Size, Type and Date columns always show whole: they take
// the width of what they hold, the Name column the rest, and the dialog grows
// (up to the screen) when that would leave the Name column too narrow.
void FitColumns(QFileDialog& dialog) {
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (tree == nullptr)
        return;
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < header->count(); ++c)
        header->setSectionResizeMode(c, QHeaderView::ResizeToContents);

    // The widest item of a column (public on the base view only).
    const QAbstractItemView* view = tree;
    auto grow = [&dialog, tree, view, header] {
        int others = 0;
        for (int c = 1; c < header->count(); ++c) {
            if (!header->isSectionHidden(c))
                others += std::max(view->sizeHintForColumn(c), header->sectionSizeHint(c));
        }
        const int name = std::max(header->sectionSizeHint(0),
                                  tree->fontMetrics().averageCharWidth() * kNameChars);
        const int need = name + others + tree->verticalScrollBar()->sizeHint().width();
        const int have = tree->viewport()->width();
        if (have >= need)
            return;
        int width = dialog.width() + (need - have);
        if (QScreen* screen = dialog.screen())
            width = std::min(width, screen->availableGeometry().width());
        dialog.resize(width, dialog.height());
    };
    if (auto* model = dialog.findChild<QFileSystemModel*>())
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, grow,
                         Qt::QueuedConnection);
    QObject::connect(header, &QHeaderView::sectionResized, &dialog, grow, Qt::QueuedConnection);
}

}  // namespace

std::optional<std::string> QtFileOpenDialog::Run(std::string_view initialSpec) {
    QString spec =
        QString::fromUtf8(initialSpec.data(), static_cast<qsizetype>(initialSpec.size()));
    QString directory = QDir::currentPath();
    QString pattern = spec;
    qsizetype slash = spec.lastIndexOf('/');
    if (slash >= 0) {
        directory = slash == 0 ? QStringLiteral("/") : spec.left(slash);
        pattern = spec.mid(slash + 1);
    }
    if (pattern.isEmpty())
        pattern = QStringLiteral("*");

    QFileDialog dialog(parent_, QStringLiteral("File Open"), directory);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    QStringList filters;
    filters << pattern;
    if (pattern != QStringLiteral("*"))
        filters << QStringLiteral("*");
    dialog.setNameFilters(filters);
    FitColumns(dialog);
    const FocusBack back(parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return QFileInfo(chosen.first()).absoluteFilePath().toStdString();
}
