/*
 * Runs the teacher's practice page: a bar with title, clock and start and end buttons above the
 * controller's canvas list. The buttons lead to startTutor() and closeTutor(), which switch the
 * bar through changeTutorUI() and then tell the controller. While tutoring runs, m_clock calls
 * showTime() each second to work out the time from m_tutorStartTime. The signpost is told of the
 * list's scrolling and the student's writing position, and its own signal scrolls the list.
 */
#include "Forms/Board/Module/Practice/practicemodule.h"

#include "Forms/Board/Controller/practicecanvascontroller.h"
#include "Forms/Board/Module/Practice/practicesignpost.h"

#include "Canvas/canvaslist.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"
#include "app/Controls/toastplacement.h"
#include "roomcore/classroster.h"
#include "utilcore/timeutil.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kClockMs = 1000;

} // namespace

PracticeModule::PracticeModule(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PracticeModule"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = named(new QWidget(this), "TutorPanel");
    m_bar->setAttribute(Qt::WA_StyledBackground);
    m_bar->setStyleSheet(
        scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/widget/TutorPanel"))));
    auto *row = new QHBoxLayout(m_bar);
    row->setContentsMargins(px(16), px(6), px(16), px(6));
    m_timeIcon = named(new QLabel(QStringLiteral("\u23F1"), m_bar), "timeIcon");
    m_timeLabel = named(new QLabel(QStringLiteral("00:00"), m_bar), "timeLabel");
    m_titleLabel = named(new QLabel(m_bar), "titleLabel");
    m_startButton = named(new QPushButton(tr("start tutor"), m_bar), "start_tutorship");
    m_closeButton = named(new QPushButton(tr("end tutor"), m_bar), "close_tutorship");
    row->addWidget(m_timeIcon);
    row->addWidget(m_timeLabel);
    row->addSpacing(px(12));
    row->addWidget(m_titleLabel, 1);
    row->addWidget(m_startButton);
    row->addWidget(m_closeButton);
    m_timeIcon->hide();
    m_timeLabel->hide();
    m_closeButton->hide();
    column->addWidget(m_bar);
    m_clock.setInterval(kClockMs);
    connect(&m_clock, &QTimer::timeout, this, &PracticeModule::showTime);
    // Comes last, as it adds the list under the bar in the layout and connects the buttons made
    // above.
    initUI();
}

void PracticeModule::initUI()
{
    PracticeCanvasController *controller = PracticeCanvasController::instance();
    m_list = controller->canvasList();
    // The cast calls QWidget's own setParent(), whatever CanvasList declares under that name.
    static_cast<QWidget *>(m_list)->setParent(this);
    // Stretch 1 gives the list the height the bar leaves.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_list, 1);
    m_signpost = new PracticeSignpost(m_list);
    connect(m_startButton, &QPushButton::clicked, this, &PracticeModule::startTutor);
    connect(m_closeButton, &QPushButton::clicked, this, &PracticeModule::closeTutor);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, m_signpost,
            &PracticeSignpost::onListScrolled);
    connect(controller, &PracticeCanvasController::setStudentLastWritingPos, m_signpost,
            &PracticeSignpost::setStudentPos);
    connect(m_signpost, &PracticeSignpost::onGotoStudentWriting, this,
            &PracticeModule::onGotoStudentWriting);
    m_titleLabel->setText(tr("inspect%1").arg(selectedNickname()));
}

QString PracticeModule::selectedNickname() const
{
    // With no student selected the name is empty, and the title is left with its fixed text.
    const QString id = PracticeCanvasController::instance()->selectedStudentId();
    // The roster names a member, also one who is not online now.
    return id.isEmpty() ? QString() : ClassRoster::member(id).nickname;
}

void PracticeModule::startTutor()
{
    // Without a selected student neither the bar nor the controller changes.
    if (PracticeCanvasController::instance()->selectedStudentId().isEmpty()) {
        showToast(tr("need select sutdent"), this);
        return;
    }
    showToast(tr("start tutor"), this);
    // The bar has changed and changeTutorMode has been emitted by the time the controller starts.
    changeTutorUI(true);
    PracticeCanvasController::instance()->startTutoring();
}

void PracticeModule::closeTutor()
{
    showToast(tr("end tutor"), this);
    changeTutorUI(false);
    PracticeCanvasController::instance()->stopTutoring();
}

void PracticeModule::changeTutorUI(bool tutor)
{
    const QString nickname = selectedNickname();
    if (tutor) {
        // A start time already set is kept, so a second call with true does not restart the count.
        if (m_tutorStartTime == 0)
            m_tutorStartTime = getNowMilliSecondTime();
        // Set before the signal, so a directly connected slot that asks isTutoring() gets the new
        // state.
        m_tutorMode = true;
        emit changeTutorMode(true);
        m_timeLabel->show();
        m_timeIcon->show();
        m_titleLabel->setText(tr("tutoring%1").arg(nickname));
        m_startButton->hide();
        m_closeButton->show();
        // The timer first fires after a second; this call fills the label until then.
        showTime();
        m_clock.start();
        return;
    }
    m_clock.stop();
    m_timeLabel->setText(QStringLiteral("00:00"));
    // Zero stands for no tutoring and lets the next start take a fresh time.
    m_tutorStartTime = 0;
    m_tutorMode = false;
    emit changeTutorMode(false);
    m_timeLabel->hide();
    m_timeIcon->hide();
    m_titleLabel->setText(tr("inspect%1").arg(nickname));
    m_startButton->show();
    m_closeButton->hide();
}

void PracticeModule::showTime()
{
    // A start 125400 ms ago gives 125 seconds and the text 02:05. Minutes are not turned into
    // hours, so 3600 seconds read 60:00; a start time ahead of the clock counts as 0.
    const qint64 seconds = m_tutorStartTime > 0
        ? std::max<qint64>(0, (getNowMilliSecondTime() - m_tutorStartTime) / 1000)
        : 0;
    m_timeLabel->setText(QStringLiteral("%1:%2")
                             .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

void PracticeModule::onGotoStudentWriting(double pos)
{
    if (m_list)
        m_list->scrollTo(pos);
}
