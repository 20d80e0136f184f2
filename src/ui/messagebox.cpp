#include "messagebox.h"

#include <QApplication>

namespace MessageBox {

QMessageBox::StandardButton show(const QString &text, const QString &caption, QMessageBox::Icon icon,
                                 QMessageBox::StandardButtons buttons, QWidget *parent)
{
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(icon, caption.isEmpty() ? QApplication::applicationDisplayName() : caption, text,
                    buttons, parent);
    box.setObjectName(QStringLiteral("messageBox"));
    // Message texts are English or Persian; the box follows the text.
    box.setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    return QMessageBox::StandardButton(box.exec());
}

void showError(const QString &message, QWidget *parent)
{
    show(message, {}, QMessageBox::Critical, QMessageBox::Ok, parent);
}

} // namespace MessageBox
