#include "fonts.h"
#include "guiapplication.h"
#include "messagebox.h"
#include "norvelaprogram.h"
#include "platformerror.h"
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
    try {
        program.startUp();
    } catch (const PlatformError &e) {
        // A start-up failure ends the program before its main window shows.
        MessageBox::show(e.message(), QStringLiteral("Application Error"), QMessageBox::Critical);
        return 1;
    }
    program.FormMain->show();
    return app.exec();
}
