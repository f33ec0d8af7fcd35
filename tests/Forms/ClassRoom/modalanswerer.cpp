/*
 * Polls the top-level windows from a timer and answers modal dialogs from a queue. The timer keeps
 * firing in the event loop of a dialog's exec(), so a test queues its answers first and then calls
 * the code that blocks. Each tick records new dialogs, then runs at most one action or takes one
 * answer.
 */
#include "modalanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

ModalAnswerer::ModalAnswerer(QObject *parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::onTick);
    m_timer.start(10);
}

void ModalAnswerer::answer(const QString &dialog, const QString &button)
{
    m_answers.enqueue({ dialog, button });
}

void ModalAnswerer::whileShown(const QString &dialog, std::function<void()> action)
{
    m_actionDialog = dialog;
    m_action = std::move(action);
}

// The dialog answered is the visible modal one of the expected name; the active modal
// window is not asked, since a modal notice shown beside the question may hide it.
void ModalAnswerer::onTick()
{
    QList<QDialog *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog->isVisible() && dialog->isModal()
            && !m_ignored.contains(dialog->objectName()))
            shown.append(dialog);
    }
    for (QDialog *dialog : shown) {
        // The QPointers turn null when a dialog is deleted, so a later dialog at the same address
        // still counts as new.
        if (!m_known.contains(dialog)) {
            m_known.append(dialog);
            m_seen.append(dialog->objectName());
        }
    }
    for (QDialog *dialog : shown) {
        if (m_action && dialog->objectName() == m_actionDialog) {
            auto action = std::move(m_action);
            // A moved-from std::function has an unspecified state; the reset is what makes the
            // action run once.
            m_action = nullptr;
            action();
            return;
        }
        if (m_answers.isEmpty() || m_answers.head().first != dialog->objectName())
            continue;
        // The answer is used up even if the button is not found, so isDone() does not prove a
        // click.
        const QString buttonName = m_answers.dequeue().second;
        if (auto *button = dialog->findChild<QAbstractButton *>(buttonName))
            button->click();
        // The click may delete dialogs, so the raw pointers in the list are not used after it.
        return;
    }
}
