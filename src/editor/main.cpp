/*
 * Names the application, shows the main window and returns the event loop's result as exit code.
 */
#include "guiapplication.h"
#include "tform_main.h"

int main(int argc, char **argv)
{
    GuiApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnetta"));
    QApplication::setApplicationDisplayName(QStringLiteral("Varnetta"));

    TForm_Main window;
    window.show();
    return app.exec();
}
