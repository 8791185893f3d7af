// Turns SIGTERM, SIGHUP and SIGINT into a Qt signal on the main thread
// (through a self-pipe), so a stop runs the program's ordinary close path.
#pragma once

#include <QObject>

class QSocketNotifier;

class QtStopSignals : public QObject {
    Q_OBJECT
  public:
    // Installs the handlers; one object per program.
    explicit QtStopSignals(QObject* parent = nullptr);
    ~QtStopSignals() override;

  signals:
    // Emitted from the event loop once for each signal received.
    void stopRequested(int signalNumber);

  private:
    void Drain();

    QSocketNotifier* notifier_ = nullptr;
};
