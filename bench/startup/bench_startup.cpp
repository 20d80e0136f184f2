// bench_startup: Norvela's start as its main() runs it (command line, display
// check, the single-copy check, start-up, main window), prints the time from
// its start to the main window on screen in ms and, once the other screens
// exist, its peak memory in kB, and exits. bench_bare is the bare Qt program
// it is compared with.
#include "desktopstart.h"
#include "guiapplication.h"
#include "norvelaprogram.h"
#include "singleinstance.h"
#include "tformmain.h"

#include <QDateTime>
#include <QFile>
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
    DesktopStart desktop({QStringLiteral("Norvela"), QStringLiteral("norvela"), QString()});
    if (const auto status = desktop.beforeApplication(argc, argv))
        return *status;
    phase("main");
    GuiApplication app(argc, argv);
    desktop.applicationCreated();
    phase("application");

    NorvelaProgram program;
    // Its own name, so that a Norvela running on the display is left alone.
    SingleInstance instance(QStringLiteral("NorvelaBench"), QGuiApplication::platformName());
    if (instance.handOverToRunningCopy([&program] { SingleInstance::bringToFront(program.FormMain.get()); }))
        return 1;

    phase("single-copy check");
    NorvelaProgram::prepareApplication();
    phase("application prepared");
    if (!program.startToMainWindow())
        return 1;
    phase("main window built");
    program.FormMain->show();
    if (!QTest::qWaitForWindowExposed(program.FormMain.get()))
        return 1;
    const long long shown = sinceStart();
    // The memory is taken once every screen exists, as the program runs on.
    if (!program.createScreens())
        return 1;
    QCoreApplication::processEvents();
    std::printf("%lld %ld\n", shown, peakKb());
    return 0;
}
