#pragma once

#include <QColor>
#include <QDialog>
#include <QImage>

class Dataset;
struct SelectionContext;

// The result sheet: the chosen pump, its family picture, the trail of
// categories and the efficiency line; printable on one page.
class TForm_ResultPump : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_ResultPump(const SelectionContext &context, QWidget *parent = nullptr);

    // The family picture of img1, set when a series is chosen.
    void setPicture(const QImage &picture);
    QImage picture() const;
    // The efficiency line Label_Hint.
    void setHint(const QString &text, const QColor &colour);
    // Fills the sheet from the current row of the pump query and shows it
    // modally; returns when it closes.
    void FillResultSheet(const Dataset &ADOQuery2);

private:
    const SelectionContext &m_context;
    QImage m_picture;
};
