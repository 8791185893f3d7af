#include "platform/qt/dialogs/qt_file_open_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>

#include "temp_dir.h"

namespace {

// Plays the user in the next file dialog: checks where it opened, then
// chooses `name` (or cancels when empty).
void Answer(const std::string& dir, const QString& pattern, const QString& name) {
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), dir);
        EXPECT_EQ(dialog->nameFilters().value(0), pattern);
        if (name.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(name);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

TEST(QtFileOpenDialogTest, OpensOnTheInitialPatternAndAcceptsANewName) {
    TempDir dir;
    std::string base = std::filesystem::canonical(dir.path()).string();
    QtFileOpenDialog open;
    Answer(base, QStringLiteral("*.CDF"), QStringLiteral("fresh.txt"));
    EXPECT_EQ(open.Run(base + "/*.CDF"), base + "/fresh.txt");
    EXPECT_FALSE(std::filesystem::exists(base + "/fresh.txt"));

    Answer(base, QStringLiteral("*.CDF"), QString());
    EXPECT_EQ(open.Run(base + "/*.CDF"), std::nullopt);
}

// At its default size the dialog shows its Size, Type and Date columns
// whole, with a long name and a large file in the folder.
TEST(QtFileOpenDialogTest, EveryColumnFitsItsContent) {
    TempDir dir;
    std::string base = std::filesystem::canonical(dir.path()).string();
    WriteFileBytes(base + "/a vault with a rather long name.CDF", std::string(655360, 'x'));
    WriteFileBytes(base + "/notes.NDX", "x");
    // A large font, as on a screen of many dots per inch: the default size
    // no longer holds the columns.
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(12);
    QApplication::setFont(large);
    QtFileOpenDialog open;
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectNameFilter(QStringLiteral("*"));
        auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        // The folder is read in the background; the columns follow it.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return tree->model()->rowCount(tree->rootIndex()) == 2; }, 5000));
        QTest::qWait(200);
        QHeaderView* header = tree->header();
        const QAbstractItemView* view = tree;
        for (int c = 1; c < header->count(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            EXPECT_GE(header->sectionSize(c), view->sizeHintForColumn(c)) << "column " << c;
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << "column " << c;
        }
        EXPECT_GE(header->sectionSize(0), tree->fontMetrics().averageCharWidth() * 20);
        EXPECT_LE(header->length(), tree->viewport()->width());
        checked = true;
        dialog->reject();
    });
    EXPECT_EQ(open.Run(base + "/*.CDF"), std::nullopt);
    QApplication::setFont(before);
    EXPECT_TRUE(checked);
}

}  // namespace
