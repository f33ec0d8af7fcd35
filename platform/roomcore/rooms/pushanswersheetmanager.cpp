/*
 * Runs one answer sheet at a time: the teacher's calls publish or clear it, a student's call
 * publishes an answer, and the local copy changes only when messages arrive. Each sheet has its
 * own id, which ties answers to it and lets onSheet tell a new sheet from a repeat. onSheet must
 * have taken a sheet before answers to it are accepted. syncStatus hands the present sheet and its
 * answers to a listener that comes later.
 */
#include "pushanswersheetmanager.h"

#include "answersheetwire.h"
#include "classroster.h"
#include "membermanagerbase.h"
#include "usermanager.h"

#include <QDebug>
#include <QTimer>
#include <QUuid>

namespace {
const char kSheet[] = "sheet";
const char kClear[] = "clear";
const char kAnswer[] = "answer";
// State keys: the teacher's running sheet, and each student's answer to it.
const char kSheetKey[] = "sheet";
const char kAnswerKey[] = "answer";

// Only students answer: the teacher, and a member the room knows in another role than
// student, do not count.  An id the room has not named yet is taken as a student.
bool isStudent(const QString &userId)
{
    // Tested before the member list, so the teacher is turned away even while the list does not
    // know that id.
    if (userId == UserManager::instance()->teacherId())
        return false;
    const MemberManagerBase *members = MemberManagerBase::current();
    return !members->hasUser(userId) || members->getUser(userId).isStudent();
}
} // namespace

PushAnswerSheetManager *PushAnswerSheetManager::instance()
{
    static PushAnswerSheetManager manager;
    return &manager;
}

PushAnswerSheetManager::PushAnswerSheetManager()
    : RoomManagerBase(QStringLiteral("answersheet"))
{
    // Registration lets this type travel as a signal argument over queued connections.
    qRegisterMetaType<StudentAnswerType>("StudentAnswerType");
    // Answers are not restricted to the teacher, since students send them. Clear is not declared a
    // state kind: it goes out as a passing message.
    setTeacherOnly(QLatin1String(kSheet));
    setTeacherOnly(QLatin1String(kClear));
    setStateKind(QLatin1String(kSheet));
    setStateKind(QLatin1String(kAnswer));
}

void PushAnswerSheetManager::stopSync()
{
    journal("stopSync");
}

void PushAnswerSheetManager::syncStatus()
{
    journal("syncStatus");
    // The zero timer runs from the event loop, so onInit is not emitted inside the caller's own
    // call. The sheet is looked up when the timer fires, so one removed in between is not
    // announced.
    QTimer::singleShot(0, this, [this] {
        if (hasSheet())
            emit onInit(m_options, m_rightAnswers, m_answers, m_number);
    });
}

void PushAnswerSheetManager::setAnswerSheet(const QVector<QString> &options,
                                            const QVector<qint64> &rightAnswers, int number)
{
    journal("setAnswerSheet", options, rightAnswers, number);
    AnswerSheetWire::Sheet sheet;
    // A fresh id for each call makes the same options sent twice two different sheets, so answers
    // to the first do not count for the second.
    sheet.sheetId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    sheet.options = options;
    sheet.rightAnswers = rightAnswers;
    sheet.number = number;
    // No member is set here; the teacher's program takes up its own sheet through onSheet, when
    // the message reaches it.
    publishState(QLatin1String(kSheetKey), QLatin1String(kSheet),
                 AnswerSheetWire::sheetBody(sheet));
}

void PushAnswerSheetManager::clearInfo()
{
    journal("clearInfo");
    // The kept sheet is cleared as state, and the message after it makes programs already holding
    // the sheet drop it in onClear.
    clearState(QLatin1String(kSheetKey), QLatin1String(kSheet));
    publish(QLatin1String(kClear));
}

void PushAnswerSheetManager::setStudentAnswer(const QString &userId, const QString &nickName,
                                              const QVector<qint64> &answers)
{
    journal("setStudentAnswer", userId, nickName, answers);
    if (!hasSheet()) {
        qWarning().noquote() << "answersheet: an answer without a running sheet is not sent";
        return;
    }
    AnswerSheetWire::Answer answer;
    // The answer carries the id of the sheet it was given to. userId is not put into it; receivers
    // go by the message's sender.
    answer.sheetId = m_sheetId;
    answer.nickName = nickName;
    answer.answers = answers;
    publishState(QLatin1String(kAnswerKey), QLatin1String(kAnswer),
                 AnswerSheetWire::answerBody(answer));
}

void PushAnswerSheetManager::onSyncMessage(const SyncMessage &message)
{
    if (message.type == QLatin1String(kSheet))
        onSheet(message);
    else if (message.type == QLatin1String(kAnswer))
        onAnswer(message);
    else if (message.type == QLatin1String(kClear))
        onClear();
}

void PushAnswerSheetManager::onSheet(const SyncMessage &message)
{
    AnswerSheetWire::Sheet sheet;
    QString error;
    if (!AnswerSheetWire::readSheet(message.body, &sheet, &error)) {
        qWarning().noquote() << "answersheet: sheet from" << message.senderId
                             << "refused:" << error;
        return;
    }
    // A repeat of the running sheet stops here; going on would wipe the answers gathered so far
    // and announce the sheet again.
    if (sheet.sheetId == m_sheetId)
        return;
    m_sheetId = sheet.sheetId;
    m_options = sheet.options;
    m_rightAnswers = sheet.rightAnswers;
    m_number = sheet.number;
    // Taken from the message and not from the local clock.
    m_startTimeMs = message.timeMs;
    m_answers.clear();
    emit OnTeacherSendSheet(m_options, m_rightAnswers);
}

void PushAnswerSheetManager::onAnswer(const SyncMessage &message)
{
    AnswerSheetWire::Answer answer;
    QString error;
    // The sender id is the key under which an answer is stored, so an answer without one has no
    // place.
    if (message.senderId.isEmpty()) {
        qWarning().noquote() << "answersheet: answer without a sender refused";
        return;
    }
    if (!AnswerSheetWire::readAnswer(message.body, &answer, &error)) {
        qWarning().noquote() << "answersheet: answer from" << message.senderId
                             << "refused:" << error;
        return;
    }
    if (!isStudent(message.senderId)) {
        qWarning().noquote() << "answersheet: answer from" << message.senderId
                             << "refused: not a student";
        return;
    }
    if (answer.sheetId != m_sheetId)
        return; // an answer to a sheet that is closed (kept state of an earlier one)
    // The student is named as the roster names it, whatever name the answer carries.
    const QString name = ClassRoster::member(message.senderId).nickname;
    if (!m_answers.contains(message.senderId))
        m_answers.insert(message.senderId, { name, answer.answers });
    // The signal carries this one student's entry, not the whole collection; onInit delivers that.
    StudentAnswerType submitted;
    submitted.insert(message.senderId, { name, answer.answers });
    emit OnStudentSubmitSheet(submitted);
}

void PushAnswerSheetManager::onClear()
{
    // A clear that finds no sheet, such as a second one in a row, gives no signal.
    if (!hasSheet())
        return;
    // Reset comes before the signal, so a handler that asks for the status finds no sheet left.
    resetState();
    emit OnTeacherRemoveAnswerSheet();
}

void PushAnswerSheetManager::resetState()
{
    // With the id gone, onSheet would take the same sheet as new if it arrived again.
    m_sheetId.clear();
    m_options.clear();
    m_rightAnswers.clear();
    m_number = 0;
    m_startTimeMs = 0;
    m_answers.clear();
}
