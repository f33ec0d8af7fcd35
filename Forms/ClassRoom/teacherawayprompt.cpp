/*
 * Asks the student what to do when the teacher is removed from the class, and withdraws the
 * question when the teacher is added again. The dialog is built at first need and then reused; its
 * finished signal leads to onFinished(), where only acceptance becomes sigLeave.
 */
#include "Forms/ClassRoom/teacherawayprompt.h"

#include "Dialogs/ConfirmDialog/confirmdialog.h"
#include "roomcore/studentmembermanager.h"
#include "roomcore/user.h"
#include "roomcore/usermanager.h"

#include <QColor>
#include <QWidget>

#include <glog/logging.h>

namespace {

// Either the recorded teacher id or the member's role is enough. An empty id is turned away first,
// so it cannot match a teacher id that is still empty.
bool isTheTeacher(const QString &userId)
{
    if (userId.isEmpty())
        return false;
    return userId == UserManager::instance()->teacherId()
        || StudentMemberManager::instance()->getUser(userId).isTeacher();
}

} // namespace

TeacherAwayPrompt::TeacherAwayPrompt(QWidget *window)
    : QObject(window)
    , m_window(window)
{ }

TeacherAwayPrompt::~TeacherAwayPrompt()
{
    dismiss();
}

void TeacherAwayPrompt::onMemberRemove(const QString &userId)
{
    if (!isTheTeacher(userId))
        return;
    LOG(INFO) << "[ClassRoomWidget] the teacher left the class: " << userId.toStdString();
    show();
}

void TeacherAwayPrompt::onMemberAdd(const User &user)
{
    if (!user.isTeacher() && !isTheTeacher(user.userId))
        return;
    if (!isShown())
        return;
    LOG(INFO) << "[ClassRoomWidget] the teacher is back: " << user.userId.toStdString();
    dismiss();
}

void TeacherAwayPrompt::dismiss()
{
    // finished is emitted for this result as well, but 2 is neither Accepted (1) nor Rejected (0),
    // so onFinished() takes it as no answer.
    if (m_dialog && m_dialog->isVisible())
        m_dialog->done(kEndedOutside);
}

bool TeacherAwayPrompt::isShown() const
{
    return m_dialog && m_dialog->isVisible();
}

void TeacherAwayPrompt::show()
{
    if (!m_window || !m_window->isVisible())
        return;
    // The pointer turns null if the dialog is destroyed elsewhere, and a new one is then built.
    // Connecting inside this branch keeps one connection per dialog, however often it opens.
    if (!m_dialog) {
        m_dialog = new ConfirmDialog(m_window, tr("The teacher has left the classroom"),
                                     tr("exit classroom"), tr("keep waiting"), false);
        m_dialog->setBackgroundColor(QColor(255, 255, 255, 255));
        connect(m_dialog, &QDialog::finished, this, &TeacherAwayPrompt::onFinished);
    }
    if (m_dialog->isVisible())
        return;
    // Over the classroom window, without a nested event loop: the class goes on behind it
    // and the teacher's coming back closes it.
    m_dialog->open();
    m_dialog->raise();
}

void TeacherAwayPrompt::onFinished(int result)
{
    if (result == QDialog::Accepted) {
        LOG(INFO) << "[ClassRoomWidget] teacher away: exit";
        emit sigLeave();
    } else if (result == QDialog::Rejected) {
        LOG(INFO) << "[ClassRoomWidget] teacher away: keep waiting";
    }
}
