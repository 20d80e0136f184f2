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

#include "startupclock.h"

#include <cstdio>

using namespace StartupClock;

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
    phase("show() returned");
    if (!waitUntilShown(program.FormMain.get()))
        return 1;
    const long long shown = sinceStart();
    phase("shown");
    // The memory is taken once every screen exists, as the program runs on.
    if (!program.createScreens())
        return 1;
    QCoreApplication::processEvents();
    phase("screens made");
    std::printf("%lld %ld\n", shown, peakKb());
    return 0;
}
