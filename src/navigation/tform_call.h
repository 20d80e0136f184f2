#pragma once

#include "fixeddialog.h"

#include <QImage>

class QLabel;

// The supplier's contact details, one picture of 750 x 100 pixels. A
// supplier puts its own as contact.png in the install folder; without one
// the program shows its built-in picture.
class TForm_Call : public FixedDialog
{
    Q_OBJECT
public:
    static constexpr QSize PictureSize{750, 100};

    // installPath: the install folder as the settings hold it, ending in '/'.
    explicit TForm_Call(const QString &installPath, QWidget *parent = nullptr);

    // The picture shown; read on first use and again at every showing.
    QImage picture();

protected:
    void showEvent(QShowEvent *event) override;
    // Esc closes the screen; every other key is ignored.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loadPicture();

    QString m_installPath;
    QLabel *m_image = nullptr;
    QImage m_picture;
};
