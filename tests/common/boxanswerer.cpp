#include "boxanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>

BoxAnswerer::BoxAnswerer()
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::poll);
    m_timer.start();
}

BoxAnswerer::~BoxAnswerer() = default;

QStringList BoxAnswerer::texts() const
{
    QStringList out;
    for (const Seen &s : m_seen)
        out.append(s.text);
    return out;
}

void BoxAnswerer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        m_seen.append({box->text(), box->windowTitle(), box->icon(), box->informativeText()});
        const QMessageBox::StandardButton wanted =
            m_answers.isEmpty() ? QMessageBox::Ok : m_answers.takeFirst();
        QAbstractButton *button = box->button(wanted);
        if (!button)
            button = box->buttons().value(0);
        if (button)
            button->click();
        else
            box->done(wanted);
        return;
    }
    if (m_dialogAction)
        m_dialogAction(modal);
}
