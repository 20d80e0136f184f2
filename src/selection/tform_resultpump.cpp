#include "tform_resultpump.h"

#include "dataset.h"
#include "selectioncontext.h"

TForm_ResultPump::TForm_ResultPump(const SelectionContext &context, QWidget *parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("TForm_ResultPump"));
}

void TForm_ResultPump::setPicture(const QImage &picture)
{
    m_picture = picture;
}

QImage TForm_ResultPump::picture() const
{
    return m_picture;
}

void TForm_ResultPump::setHint(const QString &, const QColor &)
{
}

void TForm_ResultPump::FillResultSheet(const Dataset &)
{
    exec();
}
