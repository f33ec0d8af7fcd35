// Who sits in the seats: automatic seating, raised hands and the video rotation.
#include "managers/UserVideoManager/uservideomanager.h"

#include "Forms/Board/board.h"

#include "Forms/Seat/seatingwidget.h"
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

int seatCount()
{
    return UserManager::instance()->getMaxGoonCount();
}

} // namespace

void UserVideoManager::fillSeats()
{
    if (!RoomManagerBase::isTeacherRole())
        return;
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
    const QSet<QString> invisible = goOn->getInvisibleFromTeacher();
    for (const User &student : members->getSortedOnlineStudent()) {
        if (need <= 0 || members->getGoOnStudents().size() >= target)
            break;
        if (!student.isStudent() || members->isUserGoOn(student.userId)
            || invisible.contains(student.userId))
            continue;
        goOn->setUserGoOn(student.userId, true, false);
        --need;
    }
}

void UserVideoManager::showPreviewCountdown()
{
    std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel();
    if (!model || !model->preview || !m_board)
        return;
    if (auto *board = qobject_cast<Board *>(m_board.data()))
        board->initPreview();
}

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

void UserVideoManager::setAutoPolling(bool enable, int index)
{
    qInfo() << "setAutoPolling enable:" << enable << " index:" << index;
    if (enable && (index < 0 || index > 4)) {
        qWarning() << "index is illegal:" << index;
        return;
    }
    if (enable)
        m_pollingTimer.start(index == 0 ? 15000 : index * 30000);
    else
        m_pollingTimer.stop();
    if (m_seating)
        m_seating->refreshPollingButton();
    if (m_flexSeating)
        m_flexSeating->refreshPollingButton();
}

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
    if (m_pollingIndex < 0) {
        if (seated.isEmpty()) {
            m_pollingIndex = 0;
        } else {
            for (int i = 0; i < students.size(); ++i) {
                if (students.at(i).userId == seated.last().userId)
                    m_pollingIndex = i;
            }
        }
    }
    SeatingWidget *row = m_flexSeating ? m_flexSeating.data() : m_seating.data();
    if (isAuto && row) {
        const QString userId = row->firstPollableUserId();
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
    QTimer::singleShot(1000, this, [this, students, seats] { seatNextStudents(students, seats); });
}

void UserVideoManager::seatNextStudents(const QVector<User> &students, int seats)
{
    MemberManagerBase *members = MemberManagerBase::current();
    GoOnManagerBase *goOn = GoOnManagerBase::current();
    int count = 0;
    auto consider = [&](int i) {
        const QString &userId = students.at(i).userId;
        if (goOn->isInvisibleFromTeacher(userId) || members->isUserGoOn(userId))
            return true;
        count = qMax(count, members->getGoOnStudentCount());
        if (count >= seats)
            return false;
        goOn->setUserGoOn(userId, true, false);
        ++count;
        m_pollingIndex = i;
        return true;
    };
    for (int i = m_pollingIndex + 1; i < students.size(); ++i) {
        if (!consider(i))
            return;
    }
    for (int i = 0; i < students.size(); ++i) {
        if (!consider(i))
            return;
    }
}
