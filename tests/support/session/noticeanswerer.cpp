#include "noticeanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace {

constexpr int kTickMs = 5;

QMessageBox *visibleNotice()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible() && box->objectName() == QLatin1String("ForceExitTipDialog"))
            return box;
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
    QMessageBox *notice = visibleNotice();
    if (!notice || m_answerAfterMs < 0) {
        m_notice = nullptr;
        return;
    }
    if (m_notice != notice) {
        m_notice = notice;
        m_shown.start();
    }
    if (m_shown.elapsed() < m_answerAfterMs)
        return;
    m_notice = nullptr;
    ++m_answered;
    if (QAbstractButton *button = notice->button(QMessageBox::Ok))
        button->click();
    else
        notice->accept();
}
