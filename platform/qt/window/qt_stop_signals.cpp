/*
 * Carries stop signals out of signal-handler context into Qt's event loop. OnSignal writes the
 * signal number as one byte to a pipe, the notifier on the read end wakes the loop, and Drain
 * emits stopRequested for each byte it reads. The pipe is file-level because a handler receives no
 * object pointer.
 */
#include "platform/qt/window/qt_stop_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {

int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

void OnSignal(int number) {
    // The handler can interrupt code that is about to read errno, and write may change it.
    int saved = errno;
    unsigned char byte = static_cast<unsigned char>(number);
    ssize_t written = write(g_pipe[1], &byte, 1);
    (void)written;  // a full pipe already holds a stop request
    errno = saved;
}

}  // namespace

QtStopSignals::QtStopSignals(QObject* parent) : QObject(parent) {
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QtStopSignals::Drain);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kSignals)
        sigaction(number, &action, nullptr);
}

QtStopSignals::~QtStopSignals() {
    // Default handling returns before the pipe closes, so a late signal cannot write to a closed
    // or reused descriptor.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : kSignals)
        sigaction(number, &action, nullptr);
    delete notifier_;
    notifier_ = nullptr;
    for (int& fd : g_pipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

void QtStopSignals::Drain() {
    unsigned char bytes[16];
    ssize_t n;
    // The read end is non-blocking: once the pipe is empty, read returns -1 and the loop ends
    // instead of stalling the event loop.
    while ((n = read(g_pipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < n; ++i)
            emit stopRequested(bytes[i]);
    }
}
