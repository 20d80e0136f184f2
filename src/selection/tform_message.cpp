/*
 * Shows a text in a reusable modal dialog, replacing the previous one.
 */
#include "tform_message.h"

#include <QLabel>

TForm_Message::TForm_Message(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm_Message"));
    lbl1 = new QLabel(this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
}

void TForm_Message::showMessage(const QString &text)
{
    lbl1->setText(text);
    // Blocks the caller until the dialog is closed.
    exec();
}
