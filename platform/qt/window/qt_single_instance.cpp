#include "platform/qt/window/qt_single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include "platform/window/instance_message.h"

namespace {

constexpr int kTimeoutMs = 2000;

}  // namespace

QtSingleInstance::QtSingleInstance(QString name) {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    path_ = dir + QLatin1Char('/') + name + QStringLiteral(".socket");
}

QtSingleInstance::~QtSingleInstance() = default;

bool QtSingleInstance::Send(const PostedMessage& message) {
    QLocalSocket socket;
    socket.connectToServer(path_);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    socket.write(QByteArray::fromStdString(EncodeInstanceMessage(message)));
    socket.waitForBytesWritten(kTimeoutMs);
    // The running instance answers once it has taken the message.
    socket.waitForReadyRead(kTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool QtSingleInstance::Claim(const PostedMessage& message) {
    // A running instance answers on the socket.
    if (Send(message))
        return false;
    // Nobody answers: a socket left behind by an instance that died, or none.
    // The socket lies in the runtime directory, which only the user can
    // enter.
    QLocalServer::removeServer(path_);
    server_ = new QLocalServer(this);
    if (server_->listen(path_)) {
        connect(server_, &QLocalServer::newConnection, this, &QtSingleInstance::Accept);
        return true;
    }
    // Another instance started at the same moment and won.
    if (server_->serverError() == QAbstractSocket::AddressInUseError && Send(message)) {
        delete server_;
        server_ = nullptr;
        return false;
    }
    // No socket can be had: run without the single-instance rule.
    return true;
}

void QtSingleInstance::Accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > static_cast<qint64>(kInstanceMessageMax)) {
                    socket->abort();
                }
                return;
            }
            QByteArray line = socket->readLine(static_cast<qint64>(kInstanceMessageMax) + 1);
            PostedMessage m;
            std::string_view text(line.constData(), static_cast<size_t>(line.size()));
            if (DecodeInstanceMessage(text, &m) && receiver_)
                receiver_(m);
            socket->write("ok\n");
            socket->disconnectFromServer();
        });
    }
}
