#pragma once

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

// Answers the message boxes and modal dialogs that code under test shows,
// without a person: every few milliseconds it looks at the active modal
// window; a QMessageBox is recorded (text, caption, icon) and answered with
// the next queued button (OK when the queue is empty); any other modal dialog
// is handed to the queued action, if one is given, or else left alone.
class BoxAnswerer : public QObject
{
public:
    struct Seen
    {
        QString text;
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString note;   // the box's informative text
    };

    BoxAnswerer();
    ~BoxAnswerer() override;

    void answer(QMessageBox::StandardButton button) { m_answers.append(button); }
    // Called with each modal dialog that is not a message box.
    void onDialog(std::function<void(QWidget *)> action) { m_dialogAction = std::move(action); }

    const QList<Seen> &seen() const { return m_seen; }
    QStringList texts() const;
    void clear() { m_seen.clear(); }

private:
    void poll();

    QTimer m_timer;
    QList<QMessageBox::StandardButton> m_answers;
    QList<Seen> m_seen;
    std::function<void(QWidget *)> m_dialogAction;
};
