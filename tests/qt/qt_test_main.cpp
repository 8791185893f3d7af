// The Qt suite's own main: Qt's offscreen platform, one QApplication for
// every test, with the fonts the programs use.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qt/dialogs/qt_dialog_fonts.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplyFontSubstitutions();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
