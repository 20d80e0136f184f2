#pragma once

#include "installsettings.h"
#include "selectioncontext.h"
#include "tdatamodule1.h"

#include <QString>
#include <memory>

class TFormMain;
class TForm99;
class TForm_Message;
class TForm_ResultPump;

// Every screen of the selection program, created once in a fixed order and
// alive until the program ends, with the state they share.
class NorvelaProgram
{
public:
    NorvelaProgram();
    ~NorvelaProgram();

    // Creates the screens, reads the settings store and opens the catalogue,
    // in the program's start-up order. Throws PlatformError when the settings
    // cannot be read or the catalogue cannot be opened; the screens created
    // after that point then do not exist.
    void startUp();

    // startUp() as the program runs it: a failure shows the "Application
    // Error" box and gives false; the main window is then never shown.
    bool start();

    RegRec InstallSettings;
    SelectionContext Selection;
    std::unique_ptr<TDataModule1> DataModule1;

    std::unique_ptr<TFormMain> FormMain;
    TForm99 *Form99 = nullptr;
    TForm_Message *Form_Message = nullptr;
    TForm_ResultPump *Form_ResultPump = nullptr;
};
