#include "tform_resultpump.h"

#include "catalogueconnection.h"
#include "datasheetpdf.h"
#include "dataset.h"
#include "numbertext.h"
#include "pumpchart.h"
#include "selectioncontext.h"
#include "sheetprint.h"

#include <qcustomplot.h>

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHideEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int clientWidth = 912;
// The sheet as first designed was 912 × 499; the duty point, the operating
// point and the chart sit in a band under it.
constexpr int clientHeight = 799;
constexpr int bandTop = 492;
constexpr int bandHeight = 298;
constexpr int margin = 5;
const QColor blue(0x00, 0x00, 0xff);
const QColor purple(0x80, 0x00, 0x80);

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
    setFixedSize(clientWidth + 2 * margin, clientHeight + 2 * margin);
    setAutoFillBackground(true);
    setTextColour(this, QPalette::Window, Qt::white);

    m_client = new QWidget(this);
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

    // The band under the sheet: the chart at the left, the figures at the
    // right, Persian labels right to left, numbers left to right.
    m_chart = new QCustomPlot(m_client);
    m_chart->setObjectName(QStringLiteral("pumpChart"));
    m_chart->setGeometry(12, bandTop, 560, bandHeight);
    m_chart->setLayoutDirection(Qt::LeftToRight);

    m_figures = new QWidget(m_client);
    m_figures->setObjectName(QStringLiteral("figures"));
    m_figures->setGeometry(584, bandTop, 316, bandHeight);
    m_figureGrid = new QGridLayout(m_figures);
    m_figureGrid->setContentsMargins(0, 0, 0, 0);
    m_figureGrid->setHorizontalSpacing(8);
    m_figureGrid->setVerticalSpacing(1);

    m_staticHead = new QLineEdit(QStringLiteral("0"), m_figures);
    m_staticHead->setObjectName(QStringLiteral("edtStaticHead"));
    m_staticHead->setLayoutDirection(Qt::LeftToRight);
    m_staticHead->setFont(pixelFont(15));
    m_staticHead->setFixedWidth(70);
    m_staticHead->setToolTip(QStringLiteral("ارتفاع استاتیک سیستم به متر؛ منحنی سیستم از آن تا نقطه کار می‌رود"));
    connect(m_staticHead, &QLineEdit::textEdited, this, &TForm_ResultPump::setStaticHead);
    refreshFigures();
}

void TForm_ResultPump::setDutyPoint(CatalogueConnection &connection, const QString &flowText,
                                    const QString &pressureText, qint64 idPump)
{
    bool flowOk = false;
    bool pressureOk = false;
    const double flow = NumberText::tryParseUserFloat(flowText, &flowOk);
    const double pressure = NumberText::tryParseUserFloat(pressureText, &pressureOk);
    const PumpCurveRecord pump = PumpCurveReader::read(connection, m_context.TableName, idPump);
    const QString note = Datasheet::readDataNote(connection);
    setDutyPoint(flowOk ? flow : qQNaN(), pressureOk ? pressure : qQNaN(), pump, note);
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
        if (QWidget *widget = item->widget(); widget && widget != m_staticHead)
            widget->deleteLater();
        delete item;
    }
    int row = 0;
    const auto addTitle = [&](const QString &text) {
        QLabel *title = figureLabel(m_figures, text, 16, blue, true);
        title->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        m_figureGrid->addWidget(title, row++, 0, 1, 2);
    };
    const auto addLine = [&](const Datasheet::Line &line) {
        QLabel *label = figureLabel(m_figures, line.label, 14, Qt::black);
        QLabel *value = figureLabel(m_figures, line.value, 14, purple, true);
        label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        value->setAlignment((line.value.isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute
                            | Qt::AlignVCenter);
        value->setWordWrap(line.value.isRightToLeft());
        m_figureGrid->addWidget(label, row, 0);
        m_figureGrid->addWidget(value, row++, 1);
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
    addTitle(QStringLiteral("نقطه کارکرد پمپ"));
    for (const Datasheet::Line &line : m_sheet.operatingLines())
        addLine(line);
    m_figureGrid->setRowStretch(row, 1);
    m_figureGrid->setColumnStretch(1, 1);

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
    refreshFigures();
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
    if (const QScreen *desktop = QGuiApplication::primaryScreen())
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
    refreshFigures();
}
