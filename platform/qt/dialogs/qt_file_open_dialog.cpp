#include "platform/qt/dialogs/qt_file_open_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/qt/window/qt_owner.h"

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
    QStringList filters;
    filters << pattern;
    if (pattern != QStringLiteral("*"))
        filters << QStringLiteral("*");
    dialog.setNameFilters(filters);
    const FocusBack back(parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return QFileInfo(chosen.first()).absoluteFilePath().toStdString();
}
