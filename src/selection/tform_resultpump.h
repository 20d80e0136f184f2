#pragma once

#include "candidate.h"
#include "datasheet.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <array>

class CandidateList;
class CatalogueConnection;
class Dataset;
class QCustomPlot;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QScrollArea;
struct SelectionContext;

// The result sheet: the chosen pump, its family picture, the trail of
// categories and the efficiency line; below them the duty point as typed, the
// operating point with its figures, a static-head box, the pump's chart and
// beside it the series' other candidates. The catalogue's first choice is
// shown first; choosing a row of the list shows that pump instead, labelled
// as the user's choice. Printable on one page, and savable as a one-page A4
// datasheet PDF, both of what is shown. Where the screen is smaller than the
// sheet, the sheet scrolls inside the window.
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

    // The duty point as typed in the duty-point dialog and the chosen pump,
    // for the figures and the chart; called before FillResultSheet. Reads the
    // pump's curve and the catalogue's data note; a catalogue value the curve
    // cannot use throws PlatformError.
    void setDutyPoint(CatalogueConnection &connection, const QString &flowText, const QString &pressureText,
                      qint64 idPump);
    // The duty point, then the series' candidates ranked at it, with the
    // first choice (idPump) marked, and what the sheet shows of each listed
    // pump, all read in one read transaction. Texts that give no duty point
    // list no candidates.
    //
    // The same with the figures already at hand. Closing the sheet empties
    // them with the values, as it does the values.
    void setDutyPoint(double flow, double pressure, const PumpCurveRecord &pump, const QString &dataNote = {});
    // What the sheet shows now, as its PDF would show it.
    const Datasheet &datasheet() const { return m_sheet; }
    // What the sheet shows of a listed pump: its six fields and its curve.
    struct CandidatePage
    {
        std::array<QString, 6> values;
        PumpCurveRecord pump;
    };
    // Lists the candidates (in the ranking order) beside the chart, with the
    // pages of those listed; the first choice's fields are then the ones
    // FillResultSheet reads. A first choice whose head at the flow is below
    // the pressure gets a warning, and the best candidate that meets is
    // highlighted next to it.
    void setCandidates(const QList<Candidate> &ranked, const QHash<qint64, CandidatePage> &pages);
    // Shows a listed pump, as choosing its row does; the first choice again
    // returns to it. An unlisted pump is ignored.
    void showCandidate(qint64 idPump);
    qint64 shownPump() const { return m_shownId; }
    qint64 firstChoice() const { return m_firstChoiceId; }
    CandidateList *candidateList() const { return m_candidates; }

    // The client area's size: the sheet as it prints.
    static QSize sheetSize();
    // The window's size on a screen with the given available area: the whole
    // sheet where it fits, else no more than the area, with room for the
    // scroll bars the sheet then needs.
    static QSize windowSize(const QSize &available, int scrollBarExtent);

    // The static head of the system curve (m); a text that is no number
    // leaves the last good value and marks the box.
    void setStaticHead(const QString &text);

    // Asks for a file (proposing <model>.pdf in the documents folder, asking
    // before replacing one) and writes the datasheet there (the PDF button).
    // Throws PlatformError when the file cannot be written.
    void savePdf();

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
    void refreshFigures();
    void fitToScreen();
    // Writes the choice label, the warning and the list's marks, and what
    // the PDF takes of them.
    void refreshChoice();

    const SelectionContext &m_context;
    QImage m_picture;
    QWidget *m_client = nullptr;
    QLabel *m_img1 = nullptr;
    QLabel *m_hint = nullptr;
    std::array<QLineEdit *, 6> m_values{};
    std::array<QLabel *, 6> m_trail{};
    QPushButton *m_exit = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_pdf = nullptr;
    QCustomPlot *m_chart = nullptr;
    QWidget *m_figures = nullptr;
    QGridLayout *m_figureGrid = nullptr;
    QLineEdit *m_staticHead = nullptr;
    Datasheet m_sheet;

    QScrollArea *m_scroll = nullptr;
    CandidateList *m_candidates = nullptr;
    QLabel *m_choice = nullptr;
    QLabel *m_headLow = nullptr;
    QList<Candidate> m_ranked;
    QHash<qint64, CandidatePage> m_pages;
    qint64 m_firstChoiceId = 0;
    qint64 m_shownId = 0;
    // Why the list could not be read, when it could not.
    QString m_listError;
    // The efficiency line the owner set for the first choice.
    QString m_firstHint;
    QColor m_firstHintColour;
};
