/*
 * Maps a help command and context number to an embedded page and shows it in a browser window that
 * is created on first use and reused while it stays open. Closing the window deletes it, and the
 * QPointer then reads null, so the next request builds a new one.
 */
#include "platform/qt/desktop/qt_help_engine.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>

QtHelpEngine::~QtHelpEngine() {
    // Deleting null does nothing, so this also holds when the user has closed the window already.
    delete window_.data();
}

QString QtHelpEngine::TopicUrl(HelpCommand command, int context) {
    if (command == HELP_CONTEXT) {
        switch (context) {
            case 1:
                return QStringLiteral("qrc:/help/store.html");
            case 2:
                return QStringLiteral("qrc:/help/read.html");
            case 3:
                return QStringLiteral("qrc:/help/enter.html");
            default:
                break;
        }
    }
    return QStringLiteral("qrc:/help/contents.html");
}

void QtHelpEngine::Help(std::string_view file, HelpCommand command, int context) {
    (void)file;
    if (command == HELP_QUIT) {
        if (window_)
            window_->close();
        return;
    }
    if (!window_) {
        window_ = new QTextBrowser();
        window_->setAttribute(Qt::WA_DeleteOnClose);
        window_->setWindowTitle(QStringLiteral("Snipvault Help"));
        window_->setOpenLinks(true);
        window_->resize(520, 420);
        // Closed from the keyboard as other viewers are.
        for (const QKeySequence& keys :
             {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
            auto* close = new QShortcut(keys, window_);
            QObject::connect(close, &QShortcut::activated, window_, &QWidget::close);
        }
    }
    // Set on each request, so a window already open moves to the new topic.
    window_->setSource(QUrl(TopicUrl(command, context)));
    window_->show();
    window_->raise();
    window_->activateWindow();
}
