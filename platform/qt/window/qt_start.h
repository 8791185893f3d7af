// Starting Qt for a windowed program: without a display, or when the window
// system cannot be reached, the program says so in one line and ends with
// exit status 1 instead of Qt's abort.
//
// The display: X11 whenever there is an X display (DISPLAY), also on a
// Wayland desktop through XWayland and whether or not Qt's Wayland plugin is
// installed, since the programs place their windows and stay on top, which
// Wayland does not let a client do. Wayland natively only when there is no
// X display. QT_QPA_PLATFORM, when set, chooses instead.
#pragma once

#include <QApplication>
#include <memory>

// The platform plugin to start on: `forced` (QT_QPA_PLATFORM's value) when
// not empty; "xcb" with an X display; "wayland" with only a Wayland one;
// empty when there is no display at all.
QByteArray ChooseQtPlatform(const char* forced, const char* x11Display, const char* waylandDisplay);

// The QApplication, or null after `noDisplay` was written to standard error
// (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM is set). When the display
// named cannot be reached the process ends with status 1 and a line that
// begins with `program`. Qt's start-up warnings are held back until it has
// started. On Wayland, `waylandLimits` (what does not work there, ending in
// a newline) is written to standard error once, after "PROGRAM: ". The
// platform choice
// is not handed on to programs started later.
std::unique_ptr<QApplication> StartQtApplication(int& argc, char** argv, const char* program,
                                                 const char* noDisplay, const char* waylandLimits);
