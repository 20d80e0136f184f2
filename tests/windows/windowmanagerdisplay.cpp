#include "windowmanagerdisplay.h"

#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace {

// The display and its window manager end with the test, even when it crashes.
void endWithParent(QProcess &process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

} // namespace

WindowManagerDisplay::WindowManagerDisplay(int width, int height, const QString &openboxConfig)
{
    endWithParent(m_xvfb);
    endWithParent(m_openbox);
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || openbox.isEmpty()) {
        m_reason = QStringLiteral("Xvfb and openbox are needed (packages xvfb, openbox)");
        return;
    }
    // Xvfb picks a free display number and writes it to the descriptor given.
    m_xvfb.setProcessChannelMode(QProcess::SeparateChannels);
    m_xvfb.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_xvfb.waitForStarted(5000) || !m_xvfb.waitForReadyRead(10000)) {
        m_reason = QStringLiteral("Xvfb did not start");
        return;
    }
    m_display = u':' + QString::fromLatin1(m_xvfb.readLine().trimmed());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    m_openbox.setProcessEnvironment(env);
    m_openbox.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral("--sm-disable")};
    if (!openboxConfig.isEmpty())
        arguments << QStringLiteral("--config-file") << openboxConfig;
    m_openbox.start(openbox, arguments);
    if (!m_openbox.waitForStarted(5000)) {
        m_reason = QStringLiteral("openbox did not start");
        return;
    }
    // openbox takes the display's root window when it is ready; a window shown
    // before that gets no frame. It has no way to say so, so wait briefly and
    // make sure it is still running.
    QThread::msleep(700);
    if (m_openbox.state() != QProcess::Running) {
        m_reason = QStringLiteral("openbox ended at start-up");
        return;
    }
    m_valid = true;
}

WindowManagerDisplay::~WindowManagerDisplay()
{
    for (QProcess *p : {&m_openbox, &m_xvfb}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
}
