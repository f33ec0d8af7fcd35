/*
 * Lays two more layers over the tile, both hidden until the pointer enters it. The enter and leave
 * events drive showControls() and hideControls(), and a click on the step-down button goes out as
 * sigDownStage with the tile's userId; the move itself is left to whoever listens.
 */
#include "Forms/Seat/teacheruserwidget.h"

#include "Forms/Seat/teachercontrolwidget.h"
#include "Forms/Seat/userwidgetlayout.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"
#include "roomcore/usermanager.h"

#include <QPushButton>

TeacherUserWidget::TeacherUserWidget(QWidget *parent)
    : UserWidget(parent)
{
    m_seatKind = 0;
    m_teacherControls = new TeacherControlWidget(this);
    m_teacherControls->hide();
    m_stepDown = named(new QPushButton(this), "btn_teacher_down");
    m_stepDown->setToolTip(tr("step down"));
    m_stepDown->setFixedSize(px(24), px(24));
    m_stepDown->hide();
    tileLayout()->addLayer(m_teacherControls, Qt::AlignCenter, true);
    tileLayout()->addLayer(m_stepDown, Qt::AlignTop | Qt::AlignRight, false, px(10), px(10));
    setStyleSheet(
        scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/widget/TeacherUserWidget"))));
    connect(m_stepDown, &QPushButton::clicked, this, &TeacherUserWidget::onDownStageClicked);
}

void TeacherUserWidget::onDownStageClicked()
{
    emit sigDownStage(userId());
}

void TeacherUserWidget::enterEvent(QEvent *event)
{
    // At once, without the student tiles' delay; never on a student's client.
    if (!isVideoHidden() && !UserManager::isStudentRole())
        showControls();
    // QWidget's handler is called directly, which passes over whatever UserWidget does on
    // entering.
    QWidget::enterEvent(event);
}

void TeacherUserWidget::leaveEvent(QEvent *event)
{
    if (!isVideoHidden())
        hideControls();
    QWidget::leaveEvent(event);
}

void TeacherUserWidget::showControls()
{
    m_teacherControls->show();
    m_teacherControls->raise();
    // The stage is asked at each showing, so no flag has to be kept in step.
    m_stepDown->setVisible(isOnStage());
    m_stepDown->raise();
}

void TeacherUserWidget::hideControls()
{
    m_teacherControls->hide();
    m_stepDown->hide();
}
