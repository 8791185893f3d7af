// One running instance per user: the first start listens on a local socket
// in the user's runtime directory (which only the user can enter); a later
// start connects, hands the running one a message and is told to end.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "platform/window/message_poster.h"

class QSocketNotifier;

class QtSingleInstance : public QObject {
    Q_OBJECT
  public:
    // `name` names the socket; the default server path lies in the runtime
    // directory (QStandardPaths::RuntimeLocation).
    explicit QtSingleInstance(QString name = QStringLiteral("snipvault"));
    ~QtSingleInstance() override;

    // True when this is the first instance: it now owns the socket. False
    // when another instance runs; then `message` has been handed to it.
    bool Claim(const PostedMessage& message);

    // Where a message from a later start goes (set before the event loop).
    void SetReceiver(std::function<void(const PostedMessage&)> receiver) {
        receiver_ = std::move(receiver);
    }

    // The socket's full path.
    QString ServerPath() const { return path_; }

  private:
    struct Peer;

    bool Send(const PostedMessage& message);
    void Accept();
    // Takes what the connection `fd` sent; answers and closes it once a
    // line has come.
    void Read(int fd);
    void Drop(int fd);

    QString path_;
    int listening_ = -1;  // the socket listened on, once this instance owns it
    QSocketNotifier* listener_ = nullptr;
    std::map<int, std::unique_ptr<Peer>> peers_;
    std::function<void(const PostedMessage&)> receiver_;
};
