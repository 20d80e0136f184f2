#pragma once

#include <QDialog>

class TDataModule1;
class TForm_Message;
class TForm_ResultPump;
struct SelectionContext;

// The duty-point dialog: the flow and the pressure the pump must deliver.
class TForm99 : public QDialog
{
    Q_OBJECT
public:
    TForm99(TDataModule1 &dataModule, SelectionContext &context, TForm_Message &message,
            TForm_ResultPump &resultSheet, QWidget *parent = nullptr);

private:
    TDataModule1 &m_dataModule;
    SelectionContext &m_context;
    TForm_Message &m_message;
    TForm_ResultPump &m_resultSheet;
};
