#include "tform_call.h"

#include "svgpicture.h"

#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>

TForm_Call::TForm_Call(const QString &installPath, QWidget *parent)
    : FixedDialog(PictureSize, parent), m_installPath(installPath)
{
    setObjectName(QStringLiteral("TForm_Call"));
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setGeometry(QRect(QPoint(0, 0), PictureSize));
    m_image->setScaledContents(true);
}

QImage TForm_Call::picture()
{
    if (m_picture.isNull())
        loadPicture();
    return m_picture;
}

void TForm_Call::loadPicture()
{
    // Joined as the settings hold it, like every other install path.
    QImageReader reader(m_installPath + QStringLiteral("contact.png"));
    QImage supplier = m_installPath.isEmpty() ? QImage() : reader.read();
    // A damaged or unreadable file is as good as none: the built-in picture
    // still tells the user where the supplier's details belong.
    m_picture = supplier.isNull()
                    ? SvgPicture::render(QStringLiteral(":/info/call.svg"), PictureSize, Qt::white)
                    : supplier.scaled(PictureSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_image->setPixmap(m_picture.isNull() ? QPixmap() : QPixmap::fromImage(m_picture));
}

void TForm_Call::showEvent(QShowEvent *event)
{
    // A supplier may put the picture there while the program runs.
    loadPicture();
    FixedDialog::showEvent(event);
}

void TForm_Call::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    if (event->key() == Qt::Key_Escape)
        reject();
}
