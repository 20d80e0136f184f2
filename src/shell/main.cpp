#include "guiapplication.h"
#include "norvelaprogram.h"
#include "tformmain.h"

int main(int argc, char *argv[])
{
    GuiApplication app(argc, argv);
    NorvelaProgram::prepareApplication();
    NorvelaProgram program;
    // A start-up failure ends the program before its main window shows.
    if (!program.start())
        return 1;
    program.FormMain->show();
    return app.exec();
}
