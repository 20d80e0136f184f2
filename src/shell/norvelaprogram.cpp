#include "norvelaprogram.h"

#include "messagebox.h"
#include "platformerror.h"
#include "tform99.h"
#include "tform_message.h"
#include "tform_resultpump.h"
#include "tformmain.h"

#include <QCoreApplication>

NorvelaProgram::NorvelaProgram() = default;

NorvelaProgram::~NorvelaProgram() = default;

void NorvelaProgram::startUp()
{
    // The main window comes first: every other screen is centred over it.
    FormMain = std::make_unique<TFormMain>(InstallSettings);
    QWidget *main = FormMain.get();

    DataModule1 = std::make_unique<TDataModule1>();
    DataModule1->processMessages = [] { QCoreApplication::processEvents(); };

    ReadInstallSettings(InstallSettings, [](const QString &text) { MessageBox::show(text); });
    FormMain->setHelpFile(InstallSettings.HelpPath + InstallSettings.HelpFileName);
    DataModule1->openCatalogue(InstallSettings.DataBasePath, InstallSettings.DataBaseName);
    QCoreApplication::processEvents();

    Form_Message = new TForm_Message(main);
    Form_ResultPump = new TForm_ResultPump(Selection, main);
    Form99 = new TForm99(*DataModule1, Selection, *Form_Message, *Form_ResultPump, main);
    FormMain->setScreens(nullptr, nullptr, nullptr);
}

bool NorvelaProgram::start()
{
    try {
        startUp();
        return true;
    } catch (const PlatformError &e) {
        MessageBox::show(e.message(), QStringLiteral("Application Error"), QMessageBox::Critical);
        return false;
    }
}
