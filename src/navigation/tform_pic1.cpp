#include "tform_pic1.h"

#include "referencesheets.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QWindow>

TForm_Pic1::TForm_Pic1(QWidget *parent)
    : FixedDialog(QSize(872, 523), parent)
{
    setObjectName(QStringLiteral("TForm_Pic1"));
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBox1"));
    scroll->setGeometry(8, 8, 857, 505);
    scroll->setWidgetResizable(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // The picture keeps its own size; the scroll range covers it and its
    // offset inside the box.
    const QSize pictureSize = ReferenceSheets::FlowAndPressureSize;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("ScrollContent"));
    content->setFixedSize(pictureSize + QSize(5, 6));
    content->setAutoFillBackground(true);
    auto *picture = new QLabel(content);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(QRect(QPoint(5, 6), pictureSize));
    scroll->setWidget(content);
    m_picture = picture;
}

int TForm_Pic1::placedLeft(int screenWidth, int outerWidth)
{
    return (screenWidth - outerWidth) / 2; // C++ division truncates toward zero
}

void TForm_Pic1::place()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Asked of the window system: the widget learns its frame only later.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    move(placedLeft(screen->geometry().width(), width() + frame.left() + frame.right()), 0);
}

void TForm_Pic1::showEvent(QShowEvent *event)
{
    // The sheet is drawn the first time it is shown, not at start-up.
    if (m_picture->pixmap().isNull())
        m_picture->setPixmap(QPixmap::fromImage(ReferenceSheets::flowAndPressure()));
    place();
    // The frame's width is known only once the window is on the screen; the
    // outer width must include it.
    QTimer::singleShot(0, this, &TForm_Pic1::place);
    FixedDialog::showEvent(event);
}
