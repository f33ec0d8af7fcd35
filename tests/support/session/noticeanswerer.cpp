/*
 * Polls the top-level windows for the notice, times how long the same one has been visible, and
 * then presses its button.
 */
#include "noticeanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace {

constexpr int kTickMs = 5;

QDialog *visibleNotice()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog->isVisible()
            && dialog->objectName() == QLatin1String("ForceExitTipDialog"))
            return dialog;
    }
    return nullptr;
}

} // namespace

NoticeAnswerer::NoticeAnswerer(QObject *parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &NoticeAnswerer::onTick);
    m_timer.start(kTickMs);
}

void NoticeAnswerer::onTick()
{
    QDialog *notice = visibleNotice();
    // With no notice, or answering turned off, the timing is forgotten and starts from zero next
    // time.
    if (!notice || m_answerAfterMs < 0) {
        m_notice = nullptr;
        return;
    }
    if (m_notice != notice) {
        m_notice = notice;
        m_shown.start();
    }
    // With 200 ms set, the answer comes on the first tick at or after 200 ms.
    if (m_shown.elapsed() < m_answerAfterMs)
        return;
    // Cleared before the click, so whatever notice is seen next is timed afresh.
    m_notice = nullptr;
    ++m_answered;
    // The notice's one button, "btn_close", leaves the class.
    if (auto *button = notice->findChild<QAbstractButton *>(QStringLiteral("btn_close")))
        button->click();
    else
        notice->accept();
}
