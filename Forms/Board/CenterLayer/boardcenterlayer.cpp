#include "Forms/Board/CenterLayer/boardcenterlayer.h"

#include "app/Controls/formhelpers.h"
#include "Dialogs/AnswerSheetDialog/answersheetresultdialog.h"
#include "Dialogs/AnswerSheetDialog/studentansersheetwidget.h"
#include "Dialogs/AnswerSheetDialog/studentanswersheetresultdialog.h"
#include "app/Global/windownames.h"
#include "app/Util/windowsmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/servertime.h"
#include "roomcore/usermanager.h"

#include <QSpacerItem>
#include <QWidget>

namespace {

const int kClassClockMs = 1000;
// The student's panel keeps off the board's right and bottom edges by these.
constexpr int kPanelRightMargin = 22;
constexpr int kPanelBottomMargin = 12;

bool isTeacher()
{
    return UserManager::isTeacherRole();
}

AnswerSheetResultDialog *openResultDialog()
{
    return qobject_cast<AnswerSheetResultDialog *>(
        WindowsManager::findWidget(WindowName::AnswerSheetResultDialog));
}

void insertAnswers(AnswerSheetResultDialog *dialog, const StudentAnswerType &studentAnswer)
{
    for (auto it = studentAnswer.cbegin(); it != studentAnswer.cend(); ++it)
        dialog->insertStudentAnswer(it.key(), it->first, it->second);
}

} // namespace

BoardCenterLayer::BoardCenterLayer(QWidget *board)
{
    m_timeLeftNotify = new QWidget(board);
    m_timeLeftNotify->setObjectName(QStringLiteral("timeLeftNotify"));
    m_timeLeftNotify->hide();
    m_classClock.setInterval(kClassClockMs);
    connect(&m_classClock, &QTimer::timeout, this, &BoardCenterLayer::tickClassClock);

    PushAnswerSheetManager *sheets = PushAnswerSheetManager::instance();
    connect(sheets, &PushAnswerSheetManager::onInit, this,
            &BoardCenterLayer::RestoreAnswerSheetData);
    if (isTeacher()) {
        connect(sheets, &PushAnswerSheetManager::OnStudentSubmitSheet, this,
                &BoardCenterLayer::OnStudentSubmitSheet);
        return;
    }
    // The student's panel waits at the bottom right of the board for a sheet.  The board
    // aligns this layer to its top centre, where a column only as wide as the panel would
    // sit in the middle of the page: the space above the panel grows both ways, so the
    // column spans the board.
    m_answerPanel = new StudentAnserSheetWidget(board);
    m_answerPanel->hide();
    setContentsMargins(0, 0, px(kPanelRightMargin), px(kPanelBottomMargin));
    addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding));
    addWidget(m_answerPanel, 0, Qt::AlignRight);
    connect(sheets, &PushAnswerSheetManager::OnTeacherSendSheet, this,
            &BoardCenterLayer::OnTeacherSendSheet);
    connect(sheets, &PushAnswerSheetManager::OnTeacherRemoveAnswerSheet, this,
            &BoardCenterLayer::OnTeacherRemoveSheet);
    connect(sheets, &PushAnswerSheetManager::OnStudentSubmitSheet, this,
            &BoardCenterLayer::OnStudentSubmitSheet);
    connect(m_answerPanel, &StudentAnserSheetWidget::onAnswerResults, this,
            &BoardCenterLayer::OnStudentFinishSheet);
}

void BoardCenterLayer::startClassClock()
{
    tickClassClock();
    m_classClock.start();
}

void BoardCenterLayer::tickClassClock()
{
    const qint64 nowMs = ServerTime::instance()->getNowTime();
    const qint64 startMs = DataCenter::instance()->getClassroomModel()->startTime;
    // Before the start the clock counts down to it: the distance is never negative.
    emit RoomStatusManager::instance()->onLiveTimeUpdate(nowMs > startMs, qAbs(nowMs - startMs),
                                                         false, 0);
}

void BoardCenterLayer::OnTeacherSetSheet(const QVector<QString> &options,
                                         const QVector<qint64> &rightAnswers, int liveMemberNumber)
{
    QWidget *dialog = openResultDialog();
    if (!dialog) {
        dialog
            = new AnswerSheetResultDialog(options, rightAnswers, liveMemberNumber,
                                          WindowsManager::findWidget(WindowName::ClassRoomWidget));
    }
    dialog->show();
}

void BoardCenterLayer::RestoreAnswerSheetData(const QVector<QString> &options,
                                              const QVector<qint64> &rightAnswers,
                                              const StudentAnswerType &studentAnswer,
                                              int liveMemberNumber)
{
    if (UserManager::isTeacherRole()) {
        AnswerSheetResultDialog *dialog = openResultDialog();
        if (!dialog) {
            dialog = new AnswerSheetResultDialog(
                options, rightAnswers, liveMemberNumber,
                WindowsManager::findWidget(WindowName::ClassRoomWidget));
        }
        insertAnswers(dialog, studentAnswer);
        dialog->show();
        return;
    }
    if (!UserManager::isStudentRole() || !m_answerPanel)
        return;
    if (studentAnswer.contains(UserManager::instance()->userId()))
        return; // answered already
    showAnswerPanel(options, rightAnswers);
}

void BoardCenterLayer::OnStudentSubmitSheet(const StudentAnswerType &studentAnswer)
{
    if (isTeacher()) {
        if (AnswerSheetResultDialog *dialog = openResultDialog())
            insertAnswers(dialog, studentAnswer);
        return;
    }
    // A rejoining student's own answer, handed back by the room after the sheet: the sheet
    // is done on this client.
    if (m_answerPanel && studentAnswer.contains(UserManager::instance()->userId()))
        m_answerPanel->hide();
}

void BoardCenterLayer::OnTeacherSendSheet(const QVector<QString> &options,
                                          const QVector<qint64> &rightAnswer)
{
    if (isTeacher() || !m_answerPanel)
        return;
    // A room that keeps its state may hand a rejoining student the running sheet again as
    // a send; an answer of this student already held for it means the sheet is done here.
    if (PushAnswerSheetManager::instance()->studentAnswers().contains(
            UserManager::instance()->userId()))
        return;
    showAnswerPanel(options, rightAnswer);
}

void BoardCenterLayer::OnTeacherRemoveSheet()
{
    if (isTeacher() || !m_answerPanel)
        return;
    m_answerPanel->hide();
}

void BoardCenterLayer::OnStudentFinishSheet(bool result, const QVector<QString> &rightAnswers)
{
    // The layer's QObject parent is the board's layout; the widget it lays out is the board.
    auto *dialog = new StudentAnswerSheetResultDialog(result, rightAnswers, parentWidget());
    dialog->playResultSound();
}

void BoardCenterLayer::showAnswerPanel(const QVector<QString> &options,
                                       const QVector<qint64> &rightAnswers)
{
    m_answerPanel->setAnswerSheet(options, rightAnswers);
    m_answerPanel->show();
}
