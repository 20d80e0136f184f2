/*
 * Shows the pump count reference sheet in a fixed-size dialog; the picture is drawn in the
 * constructor, before the dialog is shown.
 */
#include "tform_pic2.h"

#include "referencesheets.h"

#include <QLabel>
#include <QPixmap>

TForm_Pic2::TForm_Pic2(QWidget *parent)
    : FixedDialog(QSize(767, 406), parent)
{
    setObjectName(QStringLiteral("TForm_Pic2"));
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(QRect(QPoint(8, 8), ReferenceSheets::PumpCountSize));
    picture->setPixmap(QPixmap::fromImage(ReferenceSheets::pumpCount()));
}
