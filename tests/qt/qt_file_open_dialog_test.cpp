#include "platform/qt/dialogs/qt_file_open_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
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

}  // namespace
