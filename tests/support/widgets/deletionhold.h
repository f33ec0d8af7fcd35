#pragma once

// Keeps a closed widget alive: its deferred deletion waits until the hold goes, so that a
// test can still look at what it showed last.

#include <QEvent>
#include <QObject>
#include <QPointer>

class DeletionHold : public QObject
{
public:
    explicit DeletionHold(QObject *target)
        : m_target(target)
    {
        target->installEventFilter(this);
    }
    ~DeletionHold() override
    {
        if (m_target) {
            m_target->removeEventFilter(this);
            if (m_held)
                m_target->deleteLater();
        }
    }
    // Whether the target asked to be deleted.
    bool held() const { return m_held; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_target && event->type() == QEvent::DeferredDelete) {
            m_held = true;
            return true;
        }
        return false;
    }

private:
    QPointer<QObject> m_target;
    bool m_held = false;
};
