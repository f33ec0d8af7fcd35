#include "Forms/ClassRoom/classroomwidget.h"

#include "roomcore/datacenter.h"
#include "roomcore/usermanager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>

#include <glog/logging.h>

ClassRoomWidget::ClassRoomWidget(QWidget *parent)
    : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ClassRoomWidget"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("塔文佐普"));
    m_preview = DataCenter::instance()->getClassroomModel()->preview;

    auto *layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->hide();
    const bool teacher = UserManager::isTeacherRole();
    auto *role = new QLabel(teacher ? tr("teacher") : tr("student"), this);
    role->setObjectName(QStringLiteral("role"));
    m_reconnectingLabel = new QLabel(tr("reconnecting..."), this);
    m_reconnectingLabel->hide();
    auto *board = new QWidget(this);
    board->setObjectName(QStringLiteral("board"));
    board->setMinimumSize(640, 360);
    layout->addWidget(m_title);
    layout->addWidget(role);
    layout->addWidget(m_reconnectingLabel);
    layout->addWidget(board, 1);
    resize(1160, 625);
}

ClassRoomWidget::~ClassRoomWidget()
{
    emit sigStopSync();
}

void ClassRoomWidget::setClassTitle(const QString &title)
{
    m_title->setText(title.size() > 10 ? title.left(10) + QStringLiteral("...") : title);
    m_title->show();
}

QString ClassRoomWidget::classTitle() const
{
    return m_title->text();
}

void ClassRoomWidget::showClassroom()
{
    LOG(INFO) << "showClassroom";
    QApplication::setQuitOnLastWindowClosed(false);
    showMaximized();
    if (UserManager::isTeacherRole() && !m_preview)
        emit sigStartRecord();
}

void ClassRoomWidget::setForeground()
{
    LOG(INFO) << "setForeground";
    showNormal();
    raise();
    activateWindow();
}

void ClassRoomWidget::showReconnecting(bool show)
{
    if (show && m_exiting)
        return;
    m_reconnecting = show;
    m_reconnectingLabel->setVisible(show);
}

void ClassRoomWidget::resendStageUp()
{
    LOG(INFO) << "resendStageUp";
}

void ClassRoomWidget::showErrorTipAndExit(const QString &tip)
{
    showReconnecting(false);
    if (m_exiting)
        return;
    m_exiting = true;
    const QString text = tip.isEmpty() ? tr("disconnected from the classroom") : tip;
    QApplication::setQuitOnLastWindowClosed(false);
    QPointer<QMessageBox> notice
        = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setObjectName(QStringLiteral("ForceExitTipDialog"));
    notice->setButtonText(QMessageBox::Ok, tr("leave the classroom"));
    QPointer<ClassRoomWidget> self(this);
    notice->exec();
    if (!self)
        return;
    emit sigLeaveClassroom();
    QApplication::setQuitOnLastWindowClosed(true);
    reject();
}

void ClassRoomWidget::closeEvent(QCloseEvent *event)
{
    if (m_preview) {
        LOG(INFO) << "close preview class room by taskbar";
        event->ignore();
        emit sigClosePreview();
        return;
    }
    LOG(INFO) << "close class room by taskbar";
    QApplication::setQuitOnLastWindowClosed(true);
    emit sigLeaveClassroom();
    event->accept();
}
