// bench_startup: Norvela's start as its main() runs it (command line, display
// check, the single-copy check, start-up, main window), waits until the main
// window is on screen, prints the peak memory in kB and exits. The time is
// taken by the caller around the whole process; bench_bare is the bare Qt
// program it is compared with.
#include "desktopstart.h"
#include "guiapplication.h"
#include "norvelaprogram.h"
#include "singleinstance.h"
#include "tformmain.h"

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

} // namespace

int main(int argc, char *argv[])
{
    DesktopStart desktop({QStringLiteral("Norvela"), QStringLiteral("norvela"), QString()});
    if (const auto status = desktop.beforeApplication(argc, argv))
        return *status;
    GuiApplication app(argc, argv);
    desktop.applicationCreated();

    NorvelaProgram program;
    // Its own name, so that a Norvela running on the display is left alone.
    SingleInstance instance(QStringLiteral("NorvelaBench"), QGuiApplication::platformName());
    if (instance.handOverToRunningCopy([&program] { SingleInstance::bringToFront(program.FormMain.get()); }))
        return 1;

    NorvelaProgram::prepareApplication();
    if (!program.start())
        return 1;
    program.FormMain->show();
    if (!QTest::qWaitForWindowExposed(program.FormMain.get()))
        return 1;
    QCoreApplication::processEvents();
    std::printf("%ld\n", peakKb());
    return 0;
}
