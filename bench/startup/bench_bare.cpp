// bench_bare: the bare Qt program Norvela's start-up is measured against.
// One Persian label in Norvela's face and size, on a window the size of
// Norvela's main window; it prints the time from its start to the window
// on screen in ms and its peak memory in kB, and exits. It links Qt Widgets (and QtTest, as
// bench_startup does, for the wait) and nothing of Norvela.
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <cstdio>

namespace {

long peakKb()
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
long long sinceStart()
{
    const long long t0 = qEnvironmentVariable("BENCH_T0").toLongLong();
    return (QDateTime::currentMSecsSinceEpoch() * 1000000LL - t0) / 1000000LL;
}

// With BENCH_PHASES set, the time of each step on stderr.
void phase(const char *name)
{
    if (qEnvironmentVariableIsSet("BENCH_PHASES"))
        std::fprintf(stderr, "%6lld ms  %s\n", sinceStart(), name);
}

} // namespace

int main(int argc, char *argv[])
{
    phase("main");
    QApplication app(argc, argv);
    phase("application");
    QFont font(QStringLiteral("Noto Sans Arabic"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    QLabel label(QString::fromUtf16(u"\u0645\u062d\u0627\u0633\u0628\u0647\u060c \u0637\u0631\u0627\u062d\u06cc "
                                    u"\u0648 \u0627\u0646\u062a\u062e\u0627\u0628 \u0628\u0648\u0633\u062a\u0631 "
                                    u"\u067e\u0645\u067e"));
    label.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    label.setAlignment(Qt::AlignCenter);
    const QRect free = label.screen()->availableGeometry();
    label.setGeometry(free.x(), free.y(), free.width(), free.height() - 40);
    phase("label built");
    label.show();
    if (!QTest::qWaitForWindowExposed(&label))
        return 1;
    const long long shown = sinceStart();
    QCoreApplication::processEvents();
    std::printf("%lld %ld\n", shown, peakKb());
    return 0;
}
