#pragma once

#include "categorychain.h"
#include "categorynavigator.h"
#include "selectioncontext.h"
#include "tdatamodule1.h"
#include "tform2.h"
#include "tform3.h"
#include "tform4.h"
#include "tform5.h"
#include "tform6.h"
#include "tform99.h"
#include "tform_message.h"
#include "tform_pic1.h"
#include "tform_pic2.h"
#include "tform_picdata.h"
#include "tform_resultpump.h"
#include "tform_selcalc.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>

// The selection screens as the program creates and joins them, over a real
// catalogue file.
struct NavigationChain
{
    explicit NavigationChain(const QString &catalogueFile)
    {
        data.processMessages = [] { QCoreApplication::processEvents(); };
        const QFileInfo file(catalogueFile);
        data.openCatalogue(file.absolutePath() + QLatin1Char('/'), file.fileName());
        selCalc.setScreens(&pic1, &pic2, &form2);
        linkCategoryScreens(form2, form3, form4, form5, form6, dutyPoint, sheet, pictures);
    }

    CategoryScreen *screen(int n)
    {
        CategoryScreen *screens[] = {&form2, &form3, &form4, &form5, &form6};
        return screens[n - 2];
    }

    SelectionContext context;
    CategoryNavigator navigator{context};
    TDataModule1 data;
    TForm_SelCalc selCalc{context};
    TForm_Pic1 pic1;
    TForm_Pic2 pic2;
    TForm6 form6{navigator};
    TForm2 form2{navigator};
    TForm3 form3{navigator};
    TForm4 form4{navigator};
    TForm5 form5{navigator};
    TForm_Message message;
    TForm_ResultPump sheet{context};
    TForm99 dutyPoint{data, context, message, sheet};
    TForm_PicData pictures;
};

// Clicks a button of a screen; it must be visible there (on the shown page).
inline void clickButton(QWidget *screen, const QString &name)
{
    auto *button = screen->findChild<QAbstractButton *>(name);
    QVERIFY2(button, qPrintable(screen->objectName() + QStringLiteral(" has no ") + name));
    QVERIFY2(button->isVisibleTo(screen), qPrintable(name + QStringLiteral(" is not on the shown page")));
    QTest::mouseClick(button, Qt::LeftButton);
}
