// bench_startup bare|norvela: starts, shows the main window (Norvela's, or an
// empty QWidget), waits until it is on screen, prints the peak memory in kB
// and exits. The time is taken by the caller around the whole process.
#include "guiapplication.h"
#include "norvelaprogram.h"
#include "tformmain.h"

#include <QFile>
#include <QTest>
#include <QWidget>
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
    GuiApplication app(argc, argv);
    const bool norvela = argc > 1 && QByteArray(argv[1]) == "norvela";
    if (norvela) {
        NorvelaProgram::prepareApplication();
        NorvelaProgram program;
        if (!program.start())
            return 1;
        program.FormMain->show();
        if (!QTest::qWaitForWindowExposed(program.FormMain.get()))
            return 1;
        QCoreApplication::processEvents();
        std::printf("%ld\n", peakKb());
        return 0;
    }
    QWidget window;
    window.resize(912, 525);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QCoreApplication::processEvents();
    std::printf("%ld\n", peakKb());
    return 0;
}
