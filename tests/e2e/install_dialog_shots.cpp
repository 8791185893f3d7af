// Shows each of the installer's dialog templates in turn, with the texts the
// installer would put in, and keeps a picture of each as the display drew
// it: OUTDIR/<template>.png. The last one stays up for HOLD_MS so a caller
// can take a picture of the whole screen.
// Usage: install_dialog_shots OUTDIR [HOLD_MS]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/dialogs/qt_dialog.h"
#include "platform/qt/dialogs/qt_dialog_fonts.h"
#include "resources/install_dialogs.h"

namespace {

using Texts = std::vector<std::pair<int, std::string>>;

// Lines end in CR LF and the file names are set off with tabs, so the picture also shows how the
// dialog breaks lines and places tab stops.
const char* kReadMe =
    "Snipvault files the text you copy to the clipboard.\r\n\r\n"
    "This disk installs:\r\n"
    "\tSNIPVAUL.EXE\tthe program\r\n"
    "\tSNIPVAUL.HLP\tits help\r\n\r\n"
    "Press \"Install System\" to go on, or \"Cancel\" to leave.";

// Matches on the template's name and returns pairs of control id and text. A name that isn't
// listed gives an empty list, so that dialog is shown with its template's own texts.
Texts Fill(const std::string& name) {
    if (name == "README")
        return {{101, kReadMe}};
    if (name == "OPTS")
        return {{50, "1234567 bytes"},
                {101, "234567 bytes"},
                {201, "45678 bytes"},
                {301, "1234567 bytes"},
                {110, "Sample data files: two notebooks of snippets to try."},
                {210, "The help file, with every dialog explained."},
                {310, "Tools for importing snippets from other programs."},
                {60, "3014379 bytes"}};
    if (name == "TARGET")
        return {{101, "C:\\SNIPVAUL"}, {103, "(Minimum disk space required is 1234567 bytes)"}};
    if (name == "GROUP")
        return {{101, "Snipvault"}};
    if (name == "WAIT")
        return {{101, "Installing SNIPVAUL.EX_ to"},
                {102, "C:\\SNIPVAUL\\SNIPVAUL.EXE"},
                {106, "Snipvault program"},
                {103, "123456"}};
    if (name == "NEWDSK")
        return {{102, "Snipvault Disk 2"}, {101, "A:\\"}};
    return {};
}

// Runs the event loop for the given time instead of just sleeping, so that windows go on painting
// meanwhile. With 0 the loop is not entered and it returns at once.
void Wait(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ApplyFontSubstitutions();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/utility/APPICON.xpm")));
    if (argc < 2) {
        fprintf(stderr, "usage: install_dialog_shots OUTDIR [HOLD_MS]\n");
        return 2;
    }
    QString out = QString::fromLocal8Bit(argv[1]);
    // A HOLD_MS that is no number becomes 0 through atoi, which means no hold.
    int hold = argc > 2 ? atoi(argv[2]) : 0;
    QDir().mkpath(out);

    const auto& all = InstallDialogs().All();
    for (size_t i = 0; i < all.size(); ++i) {
        const DialogTemplate& t = all[i];
        DialogLogic logic;
        QtDialog dialog(t, logic, nullptr);
        dialog.SetCaption("Installing Snipvault");
        for (const auto& [id, text] : Fill(t.Name))
            dialog.SetText(id, text);
        // Set on every template without a look at whether it has these ids, as with the icon below
        // only the name decides.
        for (int id : {121, 221, 321})
            dialog.SetCheck(id, true);
        if (t.Name == "CANCEL")
            dialog.SetIcon(100, SystemIcon::Exclamation);
        dialog.move(40, 40);
        dialog.show();
        // The grab reads what is on the screen, so the dialog needs time to be mapped and painted
        // first.
        Wait(400);
        QPixmap shot = dialog.screen()->grabWindow(dialog.winId());
        QString file = out + QLatin1Char('/') + QString::fromStdString(t.Name) + ".png";
        if (!shot.save(file)) {
            fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        printf("shown %s\n", t.Name.c_str());
        // Into a pipe, stdout is buffered; the flush lets a caller see the line as soon as the
        // picture is saved, and for the last dialog before the hold begins.
        fflush(stdout);
        // The hold is inside the loop because the dialog is destroyed at the end of each pass.
        if (i + 1 == all.size())
            Wait(hold);
    }
    return 0;
}
