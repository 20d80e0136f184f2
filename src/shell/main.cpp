#include "fonts.h"
#include "guiapplication.h"
#include "norvelaprogram.h"
#include "tformmain.h"

#include <QIcon>

int main(int argc, char *argv[])
{
    GuiApplication app(argc, argv);
    Q_INIT_RESOURCE(pictures);
    QApplication::setApplicationName(QStringLiteral("Norvela"));
    QApplication::setApplicationDisplayName(QStringLiteral("Norvela"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    Fonts::setupPersian();

    NorvelaProgram program;
    // A start-up failure ends the program before its main window shows.
    if (!program.start())
        return 1;
    program.FormMain->show();
    return app.exec();
}
