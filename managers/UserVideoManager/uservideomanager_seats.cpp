// Who sits in the seats: automatic seating, raised hands and the video rotation.
#include "managers/UserVideoManager/uservideomanager.h"

#include "Forms/Board/board.h"

#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/device.h"
#include "roomcore/goonmanagerbase.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/stagemanager.h"
#include "roomcore/user.h"
#include "roomcore/usermanager.h"

#include <QDebug>
#include <QMetaObject>

namespace {

// Asked for at each use instead of being stored, so the seating code works with the current
// maximum.
int seatCount()
{
    return UserManager::instance()->getMaxGoonCount();
}

// The order of the members is kept. SeatModel works with ids alone, so the rotation passes its
// lists through here.
QStringList idsOf(const QVector<User> &members)
{
    QStringList ids;
    for (const User &member : members)
        ids << member.userId;
    return ids;
}

} // namespace

// Fills free seats up to the smaller of the online students and the seats, and never unseats
// anyone. With 10 students online, 8 seats and 5 taken, the target is 8 and 3 are needed; with 3
// online and 3 seated it returns at once.
void UserVideoManager::fillSeats()
{
    if (!RoomManagerBase::isTeacherRole())
        return;
    // The callback may be unset, so it is tested before it is called.
    if (m_isLeaving && m_isLeaving())
        return;
    std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel();
    if (!model || !model->autoSeating)
        return;
    MemberManagerBase *members = MemberManagerBase::current();
    GoOnManagerBase *goOn = GoOnManagerBase::current();
    const int target = qMin(members->getOnlineStudentCount(), seatCount());
    const int seated = members->getGoOnStudentCount();
    if (seated >= target)
        return;
    int need = target - seated;
    // Students hidden from the teacher are passed over, or automatic seating would bring them
    // straight back. If too few others remain, the loop simply ends with seats left free.
    const QSet<QString> invisible = goOn->getInvisibleFromTeacher();
    for (const User &student : members->getSortedOnlineStudent()) {
        // The first test counts the seats given in this loop; the second asks for the current
        // number, so seats taken by other means end it as well.
        if (need <= 0 || members->getGoOnStudents().size() >= target)
            break;
        if (!student.isStudent() || members->isUserGoOn(student.userId)
            || invisible.contains(student.userId))
            continue;
        goOn->setUserGoOn(student.userId, true, false);
        --need;
    }
}

// Needs a preview classroom and a board. The cast lets m_board hold another kind of widget, which
// then gets no countdown.
void UserVideoManager::showPreviewCountdown()
{
    std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel();
    if (!model || !model->preview || !m_board)
        return;
    if (auto *board = qobject_cast<Board *>(m_board.data()))
        board->initPreview();
}

// A raised hand takes a free seat only. With the seats full the student is logged and nobody has
// to make room, unlike in onForceUpStage().
void UserVideoManager::autoShowHandup(const QString &userId)
{
    qInfo().noquote() << "autoShowHandup userId:" << userId;
    MemberManagerBase *members = MemberManagerBase::current();
    if (members->getGoOnStudentCount() >= seatCount()) {
        qWarning().noquote() << "more than 8 users, do not show this student: " << userId;
        return;
    }
    if (members->hasUser(userId))
        GoOnManagerBase::current()->setUserGoOn(userId, true, false);
    else
        qCritical().noquote() << "user not exsits : " << userId;
}

// An unknown interval index leaves a running timer and the buttons as they were. It matters only
// for switching on; switching off works with any index. Starting a running timer restarts it with
// the new interval.
void UserVideoManager::setAutoPolling(bool enable, int index)
{
    qInfo() << "setAutoPolling enable:" << enable << " index:" << index;
    const int intervalMs = SeatModel::pollingIntervalMs(index);
    if (enable && intervalMs < 0) {
        qWarning() << "index is illegal:" << index;
        return;
    }
    if (enable)
        m_pollingTimer.start(intervalMs);
    else
        m_pollingTimer.stop();
    m_tiles->refreshPollingButton(SeatArea::Row);
    m_tiles->refreshPollingButton(SeatArea::FlexRow);
}

// A round has two steps: seats are given up now and filled a second later by seatNextStudents().
// It needs more students than seats: with 8 seats, 8 students are left alone and 9 rotate.
void UserVideoManager::onUserVideoPolling(bool isAuto)
{
    qInfo() << "onUserVideoPolling isAuto:" << isAuto;
    if (!RoomManagerBase::isTeacherRole()) {
        qCritical() << "student is not allowed to polling";
        return;
    }
    MemberManagerBase *members = MemberManagerBase::current();
    GoOnManagerBase *goOn = GoOnManagerBase::current();
    const int seats = seatCount();
    const QVector<User> students = members->getSortedOnlineStudent();
    if (students.size() <= seats) {
        qInfo() << "students.count():" << students.size() << " is not exceed the maximum:" << seats;
        return;
    }
    const QVector<User> seated = members->getSortedGoOnStudents();
    // The model gets the seated students before any seat is given up, as the orders below change
    // that list.
    m_model.startPolling(idsOf(students), idsOf(seated));
    const SeatArea row = rowArea(hasFlexRow());
    // An automatic round in a seating view frees one seat. Any other round frees them all, except
    // those of students who are on the stage or have the microphone on.
    if (isAuto && (m_flexSeating || m_seating)) {
        const QString userId = m_tiles->firstPollableUserId(row);
        if (!userId.isEmpty())
            goOn->setUserGoOn(userId, false, false);
    } else {
        for (const User &student : seated) {
            if (StageManager::instance()->isUserStageUp(student.userId)
                || members->getDevice(student.userId).microphone == 1)
                continue;
            goOn->setUserGoOn(student.userId, false, false);
        }
    }
    // The students and the seat count are those of this moment, copied into the lambda; who is
    // seated is asked again when it runs.
    QTimer::singleShot(1000, this, [this, students, seats] { seatNextStudents(students, seats); });
}

// The model is handed functions instead of numbers, so it can see the seats its own earlier orders
// have taken. Hidden and already seated students are reported as ones to skip.
void UserVideoManager::seatNextStudents(const QVector<User> &students, int seats)
{
    MemberManagerBase *members = MemberManagerBase::current();
    GoOnManagerBase *goOn = GoOnManagerBase::current();
    m_model.seatNext(
        idsOf(students), seats,
        [members, goOn](const QString &userId) {
            return goOn->isInvisibleFromTeacher(userId) || members->isUserGoOn(userId);
        },
        [members] { return members->getGoOnStudentCount(); },
        [goOn](const QString &userId) { goOn->setUserGoOn(userId, true, false); });
}
