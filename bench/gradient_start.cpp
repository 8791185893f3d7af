// The yardstick for the installer's start: a plain Qt program that shows a
// full-screen frameless window painted with one vertical gradient, and prints
// the wall-clock time of its first paint as the installer does under
// INSTALL_BENCH=first-paint, then ends (bench/backdrop_start.sh).
#include <stdio.h>
#include <time.h>
#include <unistd.h>
#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

class Gradient : public QWidget {
  public:
    Gradient() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        {
            QPainter painter(this);
            QLinearGradient g(0, 0, 0, height());
            g.setColorAt(0, Qt::blue);
            g.setColorAt(1, Qt::black);
            painter.fillRect(rect(), g);
        }
        struct timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        printf("first-paint-ns %lld\n",
               static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        fflush(stdout);
        _exit(0);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Gradient w;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        w.setGeometry(screen->geometry());
    w.showFullScreen();
    return QApplication::exec();
}
