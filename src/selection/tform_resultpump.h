#pragma once

#include <QColor>
#include <QDialog>
#include <QImage>
#include <array>

class Dataset;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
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
    // modally; returns when it closes. A missing column throws PlatformError
    // naming it, before anything is written or shown.
    void FillResultSheet(const Dataset &ADOQuery2);

    // Prints the sheet as one page on the default printer (the print button).
    // Throws PlatformError when there is no default printer or printing fails.
    void printSheet();
    // The same on a given printer.
    void printSheet(QPrinter &printer);
    // The image of the client area as it would be printed now.
    QImage clientImage() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void clearValues();

    const SelectionContext &m_context;
    QImage m_picture;
    QWidget *m_client = nullptr;
    QLabel *m_img1 = nullptr;
    QLabel *m_hint = nullptr;
    std::array<QLineEdit *, 6> m_values{};
    std::array<QLabel *, 6> m_trail{};
    QPushButton *m_exit = nullptr;
    QPushButton *m_print = nullptr;
};
