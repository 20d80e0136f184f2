#include "tform_resultpump.h"

#include "candidatelist.h"
#include "catalogueconnection.h"
#include "datasheetpdf.h"
#include "dataset.h"
#include "dutypointentry.h"
#include "efficiencyhint.h"
#include "numbertext.h"
#include "platformerror.h"
#include "pumpchart.h"
#include "pumpranking.h"
#include "selectioncontext.h"
#include "seriescurves.h"
#include "sheetprint.h"
#include "statements.h"

#include <qcustomplot.h>

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHideEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStandardPaths>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int clientWidth = 912;
// The sheet as first designed was 912 × 499. Under it: the chart at the
// left, beside it whose choice the pump is, a warning where the first choice
// falls short and the candidate list; under those the duty point and the
// operating point's figures in two columns.
constexpr int clientHeight = 928;
constexpr int bandTop = 492;
constexpr int chartHeight = 270;
constexpr int chartWidth = 400;
constexpr int listLeft = 420;
constexpr int listWidth = 480;
constexpr int figuresTop = bandTop + chartHeight + 8;
constexpr int figuresHeight = clientHeight - figuresTop - 8;
constexpr int margin = 5;
const QColor blue(0x00, 0x00, 0xff);
const QColor purple(0x80, 0x00, 0x80);
const QColor warningRed(0xc0, 0x00, 0x00);

const QString cFirstChoiceLabel = QStringLiteral("انتخاب اول کاتالوگ");
// The user's choice, naming the first choice it stands in for.
const QString cUserChoiceLabel = QStringLiteral("انتخاب شما، نه انتخاب اول کاتالوگ (انتخاب اول: %1)");

// The sheet's frame: a white rectangle with a 4-pixel black border drawn
// wholly inside the widget, so the printed image shows all of it.
class SheetFrame : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        constexpr int pen = 4;
        QPainter painter(this);
        painter.setPen(QPen(Qt::black, pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(rect()).adjusted(pen / 2.0, pen / 2.0, -pen / 2.0, -pen / 2.0));
    }
};

QFont pixelFont(int pixels)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    return font;
}

void setTextColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, int pixels)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(pixelFont(pixels));
    return label;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, const QString &icon,
                        const QRect &place)
{
    auto *button = new QPushButton(QIcon(icon), text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    button->setIconSize(QSize(24, 24));
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    return button;
}

// Hides the sheet's buttons while its image is taken and printed, and shows
// them again on every way out, also when printing throws.
class ButtonsHidden
{
public:
    explicit ButtonsHidden(std::initializer_list<QWidget *> buttons) : m_buttons(buttons)
    {
        for (QWidget *button : m_buttons)
            button->hide();
    }
    ~ButtonsHidden()
    {
        for (QWidget *button : m_buttons)
            button->show();
    }
    ButtonsHidden(const ButtonsHidden &) = delete;
    ButtonsHidden &operator=(const ButtonsHidden &) = delete;

private:
    std::vector<QWidget *> m_buttons;
};

QLabel *figureLabel(QWidget *parent, const QString &text, int pixels, const QColor &colour, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    QFont font = pixelFont(pixels);
    font.setBold(bold);
    label->setFont(font);
    setTextColour(label, QPalette::WindowText, colour);
    return label;
}

} // namespace

TForm_ResultPump::TForm_ResultPump(const SelectionContext &context, QWidget *parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("TForm_ResultPump"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setLayoutDirection(Qt::RightToLeft);
    setFont(pixelFont(16));
    setAutoFillBackground(true);
    setTextColour(this, QPalette::Window, Qt::white);

    // The sheet with its white margin, in a scroll area that shows bars only
    // when the window is smaller than the sheet (a small screen).
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("sheetScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop);
    auto *paper = new QWidget;
    paper->setObjectName(QStringLiteral("sheetPaper"));
    paper->setFixedSize(clientWidth + 2 * margin, clientHeight + 2 * margin);
    paper->setAutoFillBackground(true);
    setTextColour(paper, QPalette::Window, Qt::white);
    m_scroll->setWidget(paper);
    setTextColour(m_scroll->viewport(), QPalette::Window, Qt::white);
    fitToScreen();

    m_client = new QWidget(paper);
    m_client->setObjectName(QStringLiteral("clientArea"));
    m_client->setGeometry(margin, margin, clientWidth, clientHeight);
    m_client->setAutoFillBackground(true);

    auto *shp1 = new SheetFrame(m_client);
    shp1->setObjectName(QStringLiteral("shp1"));
    shp1->setGeometry(0, 0, clientWidth, clientHeight);

    QLabel *title = makeLabel(m_client, "Label1", QStringLiteral("مشخصات فني پمپ مورد نظر شما بر اساس شاخص هاي انتخابي"), 20);
    title->setGeometry(356, 12, 546, 24);

    const char *const headingNames[6] = {"Label__1", "Label__2", "Label__3", "Label__4", "Label__5", "Label__6"};
    const QString headings[6] = {QStringLiteral("مدل پمپ"), QStringLiteral("مكش"), QStringLiteral("رانش"),
                                 QStringLiteral("پروانه"), QStringLiteral("قدرت"), QStringLiteral("جريان")};
    const int headingLefts[6] = {142, 410, 511, 610, 714, 813};
    for (int i = 0; i < 6; ++i) {
        QLabel *heading = makeLabel(m_client, headingNames[i], headings[i], 31);
        setTextColour(heading, QPalette::WindowText, blue);
        heading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Tahoma's ascent is about its pixel size and its line about 1.2
        // times it; the face standing in for it rises higher. Raise the
        // heading by the difference, so that its baseline sits where Tahoma's
        // would, just above the value fields, instead of under them.
        const int extra = std::max(0, heading->fontMetrics().ascent() - 31);
        heading->setGeometry(headingLefts[i], 49 - extra, heading->sizeHint().width(), 38 + extra);
    }

    const char *const valueNames[6] = {"edt1", "edt2", "edt3", "edt4", "edt5", "edt6"};
    const QRect valuePlaces[6] = {{10, 88, 383, 41}, {396, 88, 99, 41}, {497, 88, 99, 41},
                                  {598, 88, 99, 41}, {699, 88, 99, 41}, {800, 88, 99, 41}};
    for (int i = 0; i < 6; ++i) {
        auto *edit = new QLineEdit(m_client);
        edit->setObjectName(QLatin1String(valueNames[i]));
        edit->setGeometry(valuePlaces[i]);
        edit->setReadOnly(true);
        // Taking the focus on showing would select the value, and the
        // selection would be printed; a click still selects it for copying.
        edit->setFocusPolicy(Qt::ClickFocus);
        // Model names and numbers are Latin: they read left to right.
        edit->setLayoutDirection(Qt::LeftToRight);
        edit->setFont(pixelFont(27));
        setTextColour(edit, QPalette::Text, purple);
        m_values[size_t(i)] = edit;
    }

    m_img1 = new QLabel(m_client);
    m_img1->setObjectName(QStringLiteral("img1"));
    m_img1->setGeometry(12, 136, 420, 297);
    m_img1->setScaledContents(true);

    const char *const trailNames[6] = {"Label_1", "Label_2", "Label_3", "Label_4", "Label_5", "Label_6"};
    const int trailTops[6] = {153, 199, 246, 292, 339, 386};
    for (int i = 0; i < 6; ++i) {
        QLabel *line = makeLabel(m_client, trailNames[i], {}, 31);
        line->setGeometry(436, trailTops[i], 464, 37);
        // Every line ends at the right, the Latin series names too: a plain
        // alignment follows each text's own direction and would put "2CDX"
        // at the left of a column of right-aligned Persian lines.
        line->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        setTextColour(line, QPalette::WindowText, purple);
        m_trail[size_t(i)] = line;
    }

    m_hint = makeLabel(m_client, "Label_Hint", {}, 31);
    m_hint->setGeometry(423, 441, 475, 37);

    m_exit = makeButton(m_client, "BitBtn1", QStringLiteral("خروج"), QStringLiteral(":/icons/door.svg"),
                        {16, 444, 99, 41});
    m_print = makeButton(m_client, "BitBtn2", QStringLiteral("چاپ"), QStringLiteral(":/icons/printer.svg"),
                         {126, 444, 99, 41});
    m_pdf = makeButton(m_client, "BitBtn3", QStringLiteral("PDF"), QStringLiteral(":/icons/printer.svg"),
                       {236, 444, 99, 41});
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_print, &QPushButton::clicked, this, qOverload<>(&TForm_ResultPump::printSheet));
    connect(m_pdf, &QPushButton::clicked, this, &TForm_ResultPump::savePdf);

    // The band under the sheet: the chart at the left, the candidates beside
    // it, the figures under both, Persian labels right to left, numbers left
    // to right.
    m_chart = new QCustomPlot(m_client);
    m_chart->setObjectName(QStringLiteral("pumpChart"));
    m_chart->setGeometry(12, bandTop, chartWidth, chartHeight);
    m_chart->setLayoutDirection(Qt::LeftToRight);

    m_choice = makeLabel(m_client, "lblChoice", {}, 16);
    m_choice->setGeometry(listLeft, bandTop, listWidth, 24);
    m_choice->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    QFont choiceFont = m_choice->font();
    choiceFont.setBold(true);
    m_choice->setFont(choiceFont);
    m_headLow = makeLabel(m_client, "lblHeadLow", {}, 12);
    m_headLow->setGeometry(listLeft, bandTop + 24, listWidth, 40);
    m_headLow->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    m_headLow->setWordWrap(true);
    setTextColour(m_headLow, QPalette::WindowText, warningRed);
    m_candidates = new CandidateList(m_client);
    m_candidates->setGeometry(listLeft, bandTop + 66, listWidth, chartHeight - 66);
    {
        // Compact: small type, fixed narrow figure columns, the note taking
        // the rest; a row a line high.
        QTableWidget *table = m_candidates->table();
        table->setFont(pixelFont(12));
        table->setFocusPolicy(Qt::ClickFocus);
        table->horizontalHeader()->setFont(pixelFont(11));
        table->horizontalHeader()->setMinimumSectionSize(20);
        table->verticalHeader()->setMinimumSectionSize(16);
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
        table->setWordWrap(false);
        const int widths[] = {86, 46, 46, 52, 34, 52};
        for (int column = 0; column < int(std::size(widths)); ++column) {
            table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
            table->setColumnWidth(column, widths[column]);
        }
        table->horizontalHeader()->setSectionResizeMode(int(std::size(widths)), QHeaderView::Stretch);
    }
    connect(m_candidates, &CandidateList::candidateChosen, this,
            [this](const Candidate &c) { showCandidate(c.idPump); });

    m_figures = new QWidget(m_client);
    m_figures->setObjectName(QStringLiteral("figures"));
    m_figures->setGeometry(12, figuresTop, clientWidth - 24, figuresHeight);
    m_figureGrid = new QGridLayout(m_figures);
    m_figureGrid->setContentsMargins(0, 0, 0, 0);
    m_figureGrid->setHorizontalSpacing(10);
    m_figureGrid->setVerticalSpacing(1);

    m_staticHead = new QLineEdit(QStringLiteral("0"), m_figures);
    m_staticHead->setObjectName(QStringLiteral("edtStaticHead"));
    m_staticHead->setLayoutDirection(Qt::LeftToRight);
    m_staticHead->setFont(pixelFont(15));
    m_staticHead->setFixedWidth(70);
    m_staticHead->setToolTip(QStringLiteral("ارتفاع استاتیک سیستم به متر؛ منحنی سیستم از آن تا نقطه کار می‌رود"));
    connect(m_staticHead, &QLineEdit::textEdited, this, &TForm_ResultPump::setStaticHead);
    refreshFigures();
    refreshChoice();
}

QSize TForm_ResultPump::sheetSize()
{
    return {clientWidth, clientHeight};
}

QSize TForm_ResultPump::windowSize(const QSize &available, int scrollBarExtent)
{
    const QSize whole(clientWidth + 2 * margin, clientHeight + 2 * margin);
    if (!available.isValid() || (whole.width() <= available.width() && whole.height() <= available.height()))
        return whole;
    // One bar needed may take the room the other direction had.
    bool vertical = whole.height() > available.height();
    bool horizontal = whole.width() + (vertical ? scrollBarExtent : 0) > available.width();
    vertical = whole.height() + (horizontal ? scrollBarExtent : 0) > available.height();
    return {std::min(whole.width() + (vertical ? scrollBarExtent : 0), available.width()),
            std::min(whole.height() + (horizontal ? scrollBarExtent : 0), available.height())};
}

void TForm_ResultPump::fitToScreen()
{
    const QScreen *desktop = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize available = desktop ? desktop->availableGeometry().size() : QSize();
    const QSize size = windowSize(available, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    setFixedSize(size);
    m_scroll->setGeometry(0, 0, size.width(), size.height());
}

void TForm_ResultPump::setDutyPoint(CatalogueConnection &connection, const QString &flowText,
                                    const QString &pressureText, qint64 idPump)
{
    bool flowOk = false;
    bool pressureOk = false;
    const double flow = NumberText::tryParseUserFloat(flowText, &flowOk);
    const double pressure = NumberText::tryParseUserFloat(pressureText, &pressureOk);
    const QString &table = m_context.TableName;
    const CatalogueConnection::ReadTransaction read(connection);
    const PumpCurveRecord pump = PumpCurveReader::read(connection, table, idPump);
    const QString note = Datasheet::readDataNote(connection);

    QList<Candidate> ranked;
    QHash<qint64, CandidatePage> pages;
    QString listError;
    if (flowOk && pressureOk && std::isfinite(flow) && std::isfinite(pressure)) try {
        const SeriesCurves series = SeriesCurves::read(connection, table);
        // A pump's class is that of the catalogue flow the dialog brackets
        // the typed flow with from below, as the matching rates it.
        double lowerFlow = flow;
        if (!std::binary_search(series.flows.begin(), series.flows.end(), flow)) {
            QString left;
            QString right;
            DutyPointEntry::bracketAmong(series.flows, flow, left, right);
            if (!left.isEmpty())
                lowerFlow = NumberText::parseUserFloat(left);
        }
        for (const SeriesPump &p : series.pumps) {
            Candidate c = PumpRanking::rate(p, table, flow, pressure, lowerFlow);
            c.firstChoice = p.idPump == idPump;
            ranked.append(c);
        }
        PumpRanking::sort(ranked);
        // The pages of the pumps the list will show, read now so that
        // choosing one needs no catalogue and sees the state it was ranked on.
        Dataset row(QStringLiteral("sheetCandidate"), connection);
        row.setSql(Statements::pumpRow(table));
        static const char *const columns[6] = {"PumpModel", "M_In", "R_In", "Parvaneh", "HP", "A"};
        for (const Candidate &c : CandidateList::listed(ranked)) {
            row.open({c.idPump});
            if (row.isEmpty())
                continue;
            CandidatePage page;
            for (size_t i = 0; i < page.values.size(); ++i)
                page.values[i] = row.fieldAsText(QLatin1String(columns[i]));
            page.pump = c.idPump == idPump ? pump : PumpCurveReader::read(connection, table, c.idPump);
            pages.insert(c.idPump, page);
        }
        row.close();
        row.releaseStatements();
    } catch (const PlatformError &error) {
        // A value of another pump the ranking cannot use costs the list, not
        // the first choice's sheet; the sheet says why the list is missing.
        ranked.clear();
        pages.clear();
        listError = error.message();
    }
    setDutyPoint(flowOk ? flow : qQNaN(), pressureOk ? pressure : qQNaN(), pump, note);
    setCandidates(ranked, pages);
    m_listError = listError;
    refreshChoice();
}

void TForm_ResultPump::setCandidates(const QList<Candidate> &ranked, const QHash<qint64, CandidatePage> &pages)
{
    m_ranked = ranked;
    m_pages = pages;
    m_firstChoiceId = 0;
    for (const Candidate &c : ranked)
        if (c.firstChoice)
            m_firstChoiceId = c.idPump;
    m_shownId = m_firstChoiceId;
    m_candidates->setCandidates(ranked);
    // A first choice that falls short of the pressure: the best pump that
    // meets (the ranking puts those first) is put forward beside it.
    qint64 suggested = 0;
    for (const Candidate &c : ranked)
        if (c.firstChoice && c.has(CandidateReason::Code::HeadLow) && !ranked.isEmpty() && ranked.front().meets)
            suggested = ranked.front().idPump;
    m_candidates->markSuggested(suggested);
    refreshChoice();
}

void TForm_ResultPump::showCandidate(qint64 idPump)
{
    const auto page = m_pages.constFind(idPump);
    if (page == m_pages.constEnd() || idPump == m_shownId) {
        m_candidates->markShown(m_shownId);
        return;
    }
    m_shownId = idPump;
    for (size_t i = 0; i < m_values.size(); ++i)
        m_values[i]->setText(page->values[i]);
    m_sheet.values = page->values;
    m_sheet.pump = page->pump;
    if (idPump == m_firstChoiceId) {
        m_hint->setText(m_firstHint);
        setTextColour(m_hint, QPalette::WindowText, m_firstHintColour);
    } else {
        // The efficiency line of the pump shown, from its class at the flow.
        std::optional<qint32> cls;
        for (const Candidate &c : m_ranked)
            if (c.idPump == idPump)
                cls = c.efficiencyClass;
        const EfficiencyHint hint = cls ? EfficiencyHint::forClass(*cls) : EfficiencyHint();
        m_hint->setText(hint.text);
        setTextColour(m_hint, QPalette::WindowText, QColor(hint.red, hint.green, hint.blue));
    }
    refreshFigures();
    refreshChoice();
}

void TForm_ResultPump::refreshChoice()
{
    const Candidate *first = nullptr;
    const Candidate *shown = nullptr;
    for (const Candidate &c : m_ranked) {
        if (c.idPump == m_firstChoiceId)
            first = &c;
        if (c.idPump == m_shownId)
            shown = &c;
    }
    m_candidates->markShown(m_shownId);
    m_candidates->setVisible(!m_ranked.isEmpty());
    if (!first || !shown) {
        m_choice->clear();
    } else if (shown == first) {
        m_choice->setText(cFirstChoiceLabel);
        setTextColour(m_choice, QPalette::WindowText, Qt::black);
    } else {
        m_choice->setText(cUserChoiceLabel.arg(first->model));
        setTextColour(m_choice, QPalette::WindowText, warningRed);
    }

    QString warning;
    if (first) {
        for (const CandidateReason &r : first->reasons) {
            if (r.code != CandidateReason::Code::HeadLow)
                continue;
            warning = QStringLiteral("هشدار: انتخاب اول کاتالوگ (%1) به فشار نمی‌رسد؛ %2.").arg(first->model, r.text());
            const qint64 suggested = m_candidates->suggested();
            for (const Candidate &c : m_ranked)
                if (c.idPump == suggested)
                    warning += QStringLiteral(" بهترین پمپ مناسب: %1").arg(c.model);
            if (suggested == 0)
                warning += QStringLiteral(" هیچ پمپی از این سری به آن نمی‌رسد.");
        }
    }
    if (warning.isEmpty() && !m_listError.isEmpty())
        warning = QStringLiteral("فهرست پمپ‌های دیگر خوانده نشد: ") + m_listError;
    m_headLow->setText(warning);

    // What the PDF takes: the label and the list as shown.
    m_sheet.choiceNote = m_choice->text();
    m_sheet.candidateHeadings = m_ranked.isEmpty() ? QStringList() : CandidateList::headings();
    m_sheet.candidates.clear();
    for (const Candidate &c : m_candidates->rows()) {
        QColor classColour;
        if (c.efficiencyClass) {
            const EfficiencyHint hint = EfficiencyHint::forClass(*c.efficiencyClass);
            classColour = QColor(hint.red, hint.green, hint.blue);
        }
        m_sheet.candidates.push_back(
            {CandidateList::cells(c), c.idPump == m_shownId, c.firstChoice, c.meets, classColour});
    }
}

void TForm_ResultPump::setDutyPoint(double flow, double pressure, const PumpCurveRecord &pump,
                                    const QString &dataNote)
{
    m_sheet.dutyFlow = flow;
    m_sheet.dutyHead = pressure;
    m_sheet.pump = pump;
    m_sheet.dataNote = dataNote;
    refreshFigures();
}

void TForm_ResultPump::setStaticHead(const QString &text)
{
    bool ok = false;
    const double head = NumberText::tryParseUserFloat(text, &ok);
    const bool usable = ok && std::isfinite(head);
    setTextColour(m_staticHead, QPalette::Text, usable ? Qt::black : Qt::red);
    if (m_staticHead->text() != text)
        m_staticHead->setText(text);
    if (!usable)
        return;
    m_sheet.staticHead = head;
    refreshFigures();
}

void TForm_ResultPump::refreshFigures()
{
    // Take the rows apart, keeping the static-head box, and set them anew.
    while (QLayoutItem *item = m_figureGrid->takeAt(0)) {
        if (QWidget *widget = item->widget(); widget && widget != m_staticHead) {
            // Hidden now: set to go later, it is only deleted once the event
            // loop it was set in runs again, which a modal sheet may hold off.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Two blocks side by side: the duty point at the right (columns 0 and
    // 1, the sheet being right to left), the operating point at the left.
    int row = 0;
    int column = 0;
    const auto addTitle = [&](const QString &text) {
        QLabel *title = figureLabel(m_figures, text, 16, blue, true);
        title->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        m_figureGrid->addWidget(title, row++, column, 1, 2);
    };
    const auto addLine = [&](const Datasheet::Line &line) {
        QLabel *label = figureLabel(m_figures, line.label, 14, Qt::black);
        QLabel *value = figureLabel(m_figures, line.value, 14, purple, true);
        label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        value->setAlignment((line.value.isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute
                            | Qt::AlignVCenter);
        value->setWordWrap(line.value.isRightToLeft());
        m_figureGrid->addWidget(label, row, column);
        m_figureGrid->addWidget(value, row++, column + 1);
    };
    // With the sheet right to left, column 0 is at the right: the labels.
    addTitle(QStringLiteral("نقطه کار خواسته‌شده"));
    const std::vector<Datasheet::Line> duty = m_sheet.dutyLines();
    for (size_t i = 0; i + 1 < duty.size(); ++i)
        addLine(duty[i]);
    QLabel *staticLabel = figureLabel(m_figures, duty.back().label + QStringLiteral(" (m)"), 14, Qt::black);
    staticLabel->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    m_figureGrid->addWidget(staticLabel, row, 0);
    m_figureGrid->addWidget(m_staticHead, row++, 1, Qt::AlignLeft | Qt::AlignAbsolute);
    const int dutyRows = row;
    row = 0;
    column = 2;
    addTitle(QStringLiteral("نقطه کارکرد پمپ"));
    for (const Datasheet::Line &line : m_sheet.operatingLines())
        addLine(line);
    for (int r = 0; r < m_figureGrid->rowCount(); ++r)
        m_figureGrid->setRowStretch(r, 0);
    m_figureGrid->setRowStretch(std::max(row, dutyRows), 1);
    m_figureGrid->setColumnStretch(1, 1);
    m_figureGrid->setColumnStretch(3, 1);
    m_figureGrid->setColumnMinimumWidth(2, 0);

    PumpChart::build(*m_chart, m_sheet);
    m_chart->replot();
}

void TForm_ResultPump::setPicture(const QImage &picture)
{
    m_picture = picture;
    if (picture.isNull())
        m_img1->clear();
    else
        m_img1->setPixmap(QPixmap::fromImage(picture));
}

QImage TForm_ResultPump::picture() const
{
    return m_picture;
}

void TForm_ResultPump::setHint(const QString &text, const QColor &colour)
{
    m_firstHint = text;
    m_firstHintColour = colour;
    m_hint->setText(text);
    setTextColour(m_hint, QPalette::WindowText, colour);
}

void TForm_ResultPump::FillResultSheet(const Dataset &ADOQuery2)
{
    static const char *const columns[6] = {"PumpModel", "M_In", "R_In", "Parvaneh", "HP", "A"};
    // Read every column before writing any, so a missing one leaves no
    // half-filled sheet behind.
    std::array<QString, 6> values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = ADOQuery2.fieldAsText(QLatin1String(columns[i]));
    for (size_t i = 0; i < values.size(); ++i)
        m_values[i]->setText(values[i]);
    for (size_t i = 0; i < m_trail.size(); ++i)
        m_trail[i]->setText(m_context.TrailCaption[i]);
    m_sheet.values = values;
    m_sheet.trail = m_context.TrailCaption;
    m_sheet.picture = m_picture;
    m_sheet.date = QDate::currentDate();
    // The first choice is what the pump query stands on.
    if (m_pages.contains(m_firstChoiceId))
        m_pages[m_firstChoiceId].values = values;
    m_shownId = m_firstChoiceId;
    refreshFigures();
    refreshChoice();
    exec();
}

QImage TForm_ResultPump::clientImage() const
{
    // Drawn at twice the screen's density, so the printed text stays sharp;
    // the scaling onto the page works on the image's size in screen pixels.
    constexpr qreal density = 2;
    // A selection in the static-head box would be printed as a highlight.
    m_staticHead->deselect();
    QImage image(m_client->size() * density, QImage::Format_RGB32);
    image.setDevicePixelRatio(density);
    image.fill(Qt::white);
    m_client->render(&image);
    // The chart again over its place, drawn by the plot at the image's
    // density rather than copied from its screen buffer, so that its lines
    // and text print as sharp as the rest.
    QCPPainter painter(&image);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(m_chart->geometry().topLeft());
    m_chart->toPainter(&painter, m_chart->width(), m_chart->height());
    painter.end();
    return image;
}

void TForm_ResultPump::printSheet()
{
    ButtonsHidden hidden{m_exit, m_print, m_pdf};
    SheetPrint::printImageOnDefaultPrinter(clientImage(), QStringLiteral("Norvela result sheet"));
}

void TForm_ResultPump::printSheet(QPrinter &printer)
{
    ButtonsHidden hidden{m_exit, m_print, m_pdf};
    SheetPrint::printImage(clientImage(), printer);
}

void TForm_ResultPump::savePdf()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QFileDialog dialog(this, QStringLiteral("ذخیره برگه مشخصات (PDF)"), folder, QStringLiteral("PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("pdfDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The suffix is added before the dialog's own question about replacing
    // a file, so no file is ever replaced unasked.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(QDir(folder).filePath(m_sheet.pdfFileName()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    DatasheetPdf::write(m_sheet, dialog.selectedFiles().constFirst());
}

void TForm_ResultPump::showEvent(QShowEvent *event)
{
    fitToScreen();
    if (const QScreen *desktop = screen() ? screen() : QGuiApplication::primaryScreen())
        move(desktop->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TForm_ResultPump::hideEvent(QHideEvent *event)
{
    // Any close (exit button, Escape, the window manager) empties the values
    // and the trail, so the next pump never shows a value of this one. The
    // hint line and the picture stay until their owners set them again.
    if (!event->spontaneous())
        clearValues();
    QDialog::hideEvent(event);
}

void TForm_ResultPump::clearValues()
{
    for (QLineEdit *edit : m_values)
        edit->clear();
    for (QLabel *line : m_trail)
        line->clear();
    // The duty point and the curve go too; the static head is the user's
    // and stays for the next pump.
    const double staticHead = m_sheet.staticHead;
    m_sheet = Datasheet();
    m_sheet.staticHead = staticHead;
    m_ranked.clear();
    m_pages.clear();
    m_firstChoiceId = m_shownId = 0;
    m_listError.clear();
    m_candidates->setCandidates({});
    // The efficiency line goes back to the one its owner set.
    m_hint->setText(m_firstHint);
    setTextColour(m_hint, QPalette::WindowText, m_firstHintColour);
    refreshFigures();
    refreshChoice();
}
