#pragma once

// The clock both start-up programs read: the time since the caller started
// the process, the peak memory so far, and the wait for a window's first
// frame. Shared so that Norvela and the bare program are measured alike.
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace StartupClock {

// Peak resident memory of this process in kB (VmHWM).
inline long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Milliseconds from BENCH_T0 (the caller's clock when it started the
// process, in ns since the epoch) to now.
inline long long sinceStart()
{
    const long long t0 = qEnvironmentVariable("BENCH_T0").toLongLong();
    return (QDateTime::currentMSecsSinceEpoch() * 1000000LL - t0) / 1000000LL;
}

// With BENCH_PHASES set, the time and peak memory of a step on stderr.
inline void phase(const char *name)
{
    if (qEnvironmentVariableIsSet("BENCH_PHASES"))
        std::fprintf(stderr, "%6lld ms %7ld kB  %s\n", sinceStart(), peakKb(), name);
}

// Waits until the window is exposed and its first frame painted: events are
// handled as they come, without the polling sleeps of QTest's wait, so the
// moment is read to the millisecond. False after 5 s.
inline bool waitUntilShown(QWidget *window)
{
    const QDeadlineTimer deadline(5000);
    // Wakes the wait below now and then, should no event come.
    QTimer tick;
    tick.start(50);
    while (!deadline.hasExpired()) {
        const QWindow *handle = window->windowHandle();
        if (handle && handle->isExposed()) {
            // The expose is handled (and the frame painted) in this pass.
            QCoreApplication::processEvents();
            return true;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return false;
}

} // namespace StartupClock
