#pragma once

#include <QAbstractButton>
#include <QImage>

// A flat button whose face is a picture (its caption is drawn in the
// picture), with a hand cursor.
class PictureButton : public QAbstractButton
{
    Q_OBJECT
public:
    PictureButton(const QImage &picture, QWidget *parent);

    QImage picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QImage m_picture;
    bool m_hovered = false;
};
