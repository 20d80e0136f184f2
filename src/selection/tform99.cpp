/*
 * Sets up the duty-point dialog, which stores its four collaborators by reference, so they must
 * outlive it.
 */
#include "tform99.h"

TForm99::TForm99(TDataModule1 &dataModule, SelectionContext &context, TForm_Message &message,
                 TForm_ResultPump &resultSheet, QWidget *parent)
    : QDialog(parent), m_dataModule(dataModule), m_context(context), m_message(message),
      m_resultSheet(resultSheet)
{
    setObjectName(QStringLiteral("TForm99"));
}
