// The help engine as an in-program help window: a QTextBrowser over the
// embedded HTML help (":/help/"), a contents topic and context topics 1 to 3.
#pragma once

#include <QPointer>
#include <QString>

#include "platform/desktop/help_engine.h"

#include <QTextBrowser>

class QtHelpEngine : public HelpEngine {
  public:
    QtHelpEngine() = default;
    ~QtHelpEngine() override;
    QtHelpEngine(const QtHelpEngine&) = delete;
    QtHelpEngine& operator=(const QtHelpEngine&) = delete;

    // HELP_CONTENTS and HELP_CONTEXT open (or raise) the help window on the
    // topic; an unknown context shows the contents. HELP_QUIT closes the
    // window if this engine opened it. `file` is not looked at: the program
    // has one help file. Escape and Ctrl+W close the window.
    void Help(std::string_view file, HelpCommand command, int context) override;

    // The topic's page, e.g. "qrc:/help/store.html" for context 1.
    static QString TopicUrl(HelpCommand command, int context);
    // The help window while it is open, else null.
    QTextBrowser* Window() const { return window_.data(); }

  private:
    QPointer<QTextBrowser> window_;
};
