#pragma once

#include "boxanswerer.h"

#include <QApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

// Drives a chain of modal screens: each step names the screen that must be
// the active modal window and what to do there (click a button, read its
// controls, close it). Actions run from the event queue, never inside the
// poll, so a click that opens the next screen with exec() does not block the
// script. Message boxes are answered by the BoxAnswerer it rides on.
class ModalScript
{
public:
    using Action = std::function<void(QWidget *)>;

    explicit ModalScript(BoxAnswerer &answerer)
    {
        answerer.onDialog([this](QWidget *w) { poll(w); });
    }

    void then(const QString &screen, Action action) { m_steps.append({screen, std::move(action)}); }

    bool finished() const { return m_steps.isEmpty() && !m_failed; }
    // The screens that were waited for in vain (the script then closes
    // whatever is open, so the test ends instead of hanging).
    QString failure() const { return m_failure; }
    QStringList visited() const { return m_visited; }

private:
    struct Step
    {
        QString screen;
        Action action;
    };

    void poll(QWidget *active)
    {
        if (m_failed) {
            QMetaObject::invokeMethod(active, "reject", Qt::QueuedConnection);
            return;
        }
        if (m_busy || m_steps.isEmpty())
            return;
        if (active->objectName() != m_steps.front().screen) {
            // A generous number of polls: only a chain that went wrong gets here.
            if (++m_idlePolls > 1500) {
                m_failed = true;
                m_failure = QStringLiteral("waited for %1, %2 is open")
                                .arg(m_steps.front().screen, active->objectName());
            }
            return;
        }
        m_idlePolls = 0;
        Step step = m_steps.takeFirst();
        m_visited.append(step.screen);
        m_busy = true;
        QTimer::singleShot(0, active, [this, active, step] {
            m_busy = false;
            step.action(active);
        });
    }

    QList<Step> m_steps;
    QStringList m_visited;
    QString m_failure;
    bool m_busy = false;
    bool m_failed = false;
    int m_idlePolls = 0;
};
