// Starting Qt for a windowed program: without a display, or when the window
// system cannot be reached, the program says so in one line and ends with
// exit status 1 instead of Qt's abort.
#pragma once

#include <QApplication>
#include <memory>

// The QApplication, or null after `noDisplay` was written to standard error
// (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM is set). When the display
// named cannot be reached the process ends with status 1 and a line that
// begins with `program`. Qt's start-up warnings are held back until it has
// started.
std::unique_ptr<QApplication> StartQtApplication(int& argc, char** argv, const char* program,
                                                 const char* noDisplay);
