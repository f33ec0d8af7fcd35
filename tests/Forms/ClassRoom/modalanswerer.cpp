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

void ModalAnswerer::onTick()
{
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible())
        return;
    if (!m_known.contains(dialog)) {
        m_known.append(dialog);
        m_seen.append(dialog->objectName());
    }
    if (m_action && dialog->objectName() == m_actionDialog) {
        auto action = std::move(m_action);
        m_action = nullptr;
        action();
        return;
    }
    if (m_answers.isEmpty() || m_answers.head().first != dialog->objectName())
        return;
    const QString buttonName = m_answers.dequeue().second;
    if (auto *button = dialog->findChild<QAbstractButton *>(buttonName))
        button->click();
}
