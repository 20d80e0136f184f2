#include "desktopstart.h"

#include <QFile>
#include <QTest>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The check for a display made before the application object exists. It
// must see an X server listening without connecting to it: a connection
// opened and closed would be the server's last client leaving, and Xvfb
// would reset itself while the program's real connection waits.
class TestDisplayCheck : public QObject
{
    Q_OBJECT

    int m_listener = -1;
    int m_number = -1;

    int m_boundOnly = -1;

    // Listens as an X server on display number would, in the abstract
    // namespace only (or only binds the name); -1 when the name is taken.
    static int listenAsDisplay(int number, bool listen = true)
    {
        const QByteArray name = "/tmp/.X11-unix/X" + QByteArray::number(number);
        if (QFile::exists(QString::fromLatin1(name)))
            return -1;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
        if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0 || (listen && ::listen(fd, 4) != 0)) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

private slots:
    void initTestCase()
    {
        for (int n = 6100; n < 6200 && m_listener < 0; ++n) {
            m_listener = listenAsDisplay(n);
            m_number = n;
        }
        QVERIFY2(m_listener >= 0, "no free display number to listen on");
        m_boundOnly = listenAsDisplay(m_number + 1, false);
        QVERIFY2(m_boundOnly >= 0, "no free display number to bind");
    }

    void cleanupTestCase()
    {
        for (const int fd : {m_listener, m_boundOnly})
            if (fd >= 0)
                ::close(fd);
    }

    void aListeningServerIsSeenWithoutAConnection()
    {
        const QString display = QStringLiteral(":%1").arg(m_number);
        QCOMPARE(DesktopStart::missingDisplay(QStringLiteral("xcb"), display), std::nullopt);
        QCOMPARE(DesktopStart::missingDisplay(QStringLiteral("xcb"), QStringLiteral("unix:%1.0").arg(m_number)),
                 std::nullopt);
        QVERIFY(DesktopStart::abstractSocketListens("/tmp/.X11-unix/X" + QByteArray::number(m_number)));
        // Nobody connected to the server.
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client >= 0)
            ::close(client);
        QCOMPARE(client, -1);
        QVERIFY(errno == EAGAIN || errno == EWOULDBLOCK);
    }

    void nothingListening_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("why");
        const QString free = QStringLiteral(":%1").arg(m_number + 1000);
        QTest::newRow("no socket") << "xcb" << free << "nothing answers on DISPLAY=" + free;
        const QString bound = QStringLiteral(":%1").arg(m_number + 1);
        QTest::newRow("a socket that does not listen") << "xcb" << bound << "nothing answers on DISPLAY=" + bound;
    }

    void nothingListening()
    {
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QFETCH(QString, why);
        QCOMPARE(DesktopStart::missingDisplay(platform, display), std::optional<QString>(why));
    }
};

QTEST_GUILESS_MAIN(TestDisplayCheck)
#include "tst_displaycheck.moc"
