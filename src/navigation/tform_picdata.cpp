/*
 * Renders the numbered pump drawings once, in the constructor, and hands out copies by number.
 * Each drawing is kept in a list and also set on a label, the labels all lying at the same corner.
 */
#include "tform_picdata.h"

#include "svgpicture.h"

#include <QLabel>
#include <QPixmap>

TForm_PicData::TForm_PicData(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TForm_PicData"));
    for (int n = 1; n <= PictureCount; ++n) {
        const QImage image = SvgPicture::render(QStringLiteral(":/pumps/img_%1.svg").arg(n), PictureSize, Qt::white);
        // Appended even when null, so that picture n stays at index n − 1.
        m_pictures.append(image);
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("img_%1").arg(n));
        label->setGeometry(QRect(QPoint(0, 0), PictureSize));
        label->setScaledContents(true);
        if (!image.isNull())
            label->setPixmap(QPixmap::fromImage(image));
    }
}

QImage TForm_PicData::picture(int number) const
{
    if (number < 1 || number > m_pictures.size())
        return {};
    // A deep copy: the result sheet may change its own without touching ours.
    return m_pictures[number - 1].copy();
}
