#include "singleinstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int answerTimeoutMs = 5000;
const QByteArray request = "front\n";
const QByteArray reply = "ok\n";

bool needsDisplay(const QString &platform)
{
    return platform == QStringLiteral("xcb") || platform.startsWith(QStringLiteral("wayland"));
}

QString socketFolder()
{
    // The runtime folder is the user's own; the temporary folder is shared,
    // so the name there carries the user id and the server is user-only.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    return QDir::tempPath();
}

} // namespace

SingleInstance::SingleInstance(const QString &program, const QString &platform) : m_program(program)
{
    if (!needsDisplay(platform))
        return;
    const QString display = platform == QStringLiteral("xcb") ? qEnvironmentVariable("DISPLAY")
                                                                : qEnvironmentVariable("WAYLAND_DISPLAY");
    // A display name may hold a path or a host; a short hash names it safely.
    const QString displayKey = QString::fromLatin1(
        QCryptographicHash::hash(display.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
    m_name = QStringLiteral("%1/%2-%3-%4.socket").arg(socketFolder(), program).arg(::getuid()).arg(displayKey);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOverToRunningCopy(std::function<void()> bringToFront)
{
    if (m_name.isEmpty())
        return false;
    // Two copies started at once must not both decide to be the first: the
    // look for a running copy and the start of listening happen under a lock.
    QLockFile lock(m_name + QStringLiteral(".lock"));
    lock.setStaleLockTime(answerTimeoutMs * 2);
    const bool locked = lock.tryLock(answerTimeoutMs);

    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (socket.waitForConnected(answerTimeoutMs)) {
        socket.write(request);
        socket.waitForBytesWritten(answerTimeoutMs);
        // The running copy answers once its window is in front.
        while (socket.bytesAvailable() < reply.size() && socket.waitForReadyRead(answerTimeoutMs)) {
        }
        const QByteArray line = QStringLiteral("%1 is already running: its window was brought to the front.\n")
                                    .arg(m_program)
                                    .toLocal8Bit();
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        return true;
    }

    // Nobody answers: a socket left by a copy that crashed goes.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    m_bringToFront = std::move(bringToFront);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *client = m_server->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, client, [this, client] {
                if (!client->canReadLine())
                    return;
                if (client->readLine() == request && m_bringToFront)
                    m_bringToFront();
                client->write(reply);
                client->flush();
            });
        }
    });
    if (locked)
        lock.unlock();
    return false;
}

void SingleInstance::bringToFront(QWidget *mainWindow)
{
    QWidget *top = QApplication::activeModalWidget();
    for (QWidget *window : {mainWindow, top}) {
        if (!window || !window->isVisible())
            continue;
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->raise();
        window->activateWindow();
    }
}
