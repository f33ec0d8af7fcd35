/*
 * Keeps which members hold a pen on the board and turns the board's cursor into JSON and back. Pen
 * messages are checked here against the teacher's id and stored in one map from user id to pen
 * index, while messages of other types go on to ICanvasManager. Two virtual hooks with empty
 * bodies let a derived class follow along: one runs for each accepted pen message, the other only
 * when the map changes. resetState() empties the map together with the base's state.
 */
#include "boardmanagerbase.h"

#include "rolepair.h"
#include "studentboardmanager.h"
#include "teacherboardmanager.h"
#include "usermanager.h"

#include <QDebug>
#include <QJsonValue>

const QString BoardManagerBase::kCursorType = QStringLiteral("cursor");
const QString BoardManagerBase::kPenAuthType = QStringLiteral("penauth");

QJsonObject BoardCursor::toJson() const
{
    return { { QStringLiteral("name"), name },
             { QStringLiteral("visible"), visible },
             { QStringLiteral("x"), x },
             { QStringLiteral("y"), y } };
}

BoardCursor BoardCursor::readJson(const QJsonObject &json) const
{
    // Starts from the current values, so a message holding only "visible" leaves the name and the
    // position as they were.
    BoardCursor read = *this;
    const QJsonValue nameValue = json.value(QStringLiteral("name"));
    if (nameValue.isString())
        read.name = nameValue.toString();
    const QJsonValue visibleValue = json.value(QStringLiteral("visible"));
    if (visibleValue.isBool())
        read.visible = visibleValue.toBool();
    const QJsonValue xValue = json.value(QStringLiteral("x"));
    const QJsonValue yValue = json.value(QStringLiteral("y"));
    // The position is taken as a pair: an x without a numeric y changes neither, so an old and a
    // new coordinate never mix.
    if (xValue.isDouble() && yValue.isDouble()) {
        read.x = xValue.toDouble();
        read.y = yValue.toDouble();
    }
    return read;
}

BoardManagerBase::BoardManagerBase()
    : ICanvasManager(QStringLiteral("board"))
{
    setTeacherOnly(kPenAuthType);
    // The cursor shown over every member's board is the teacher's.
    setTeacherOnly(kCursorType);
    setStateKind(kPenAuthType);
    setStateKind(kCursorType);
}

void BoardManagerBase::onSyncMessage(const SyncMessage &message)
{
    if (message.type != kPenAuthType) {
        ICanvasManager::onSyncMessage(message);
        return;
    }
    // Only the teacher hands out pens.
    const QString teacherId = UserManager::instance()->teacherId();
    // An unknown teacher refuses the message too; otherwise an empty sender id would match an
    // empty teacher id.
    if (teacherId.isEmpty() || message.senderId != teacherId) {
        qWarning().noquote() << "pen authorisation from" << message.senderId
                             << "ignored: only the teacher may send it";
        return;
    }
    const QString userId = message.body.value(QStringLiteral("userId")).toString();
    const bool authorised = message.body.value(QStringLiteral("authorised")).toBool();
    const int index = message.body.value(QStringLiteral("index")).toInt();
    // Taking a pen back needs no index, so only a grant is held to 1 or more. A missing or
    // fractional index reads as 0 and fails that test.
    if (userId.isEmpty() || (authorised && index < 1)) {
        qWarning().noquote() << "pen authorisation refused, no member or no pen index:" << userId
                             << index;
        return;
    }
    // Runs before the test for a change, so a repeated word still reaches this hook.
    penWordHeard(message, userId, authorised, authorised ? index : 0);
    // A member holding pen 2 who is granted 2 again stops here; a grant of 3 goes on and replaces
    // the index.
    if (authorised == m_penAuth.contains(userId)
        && (!authorised || m_penAuth.value(userId) == index))
        return;
    if (authorised)
        m_penAuth.insert(userId, index);
    else
        m_penAuth.remove(userId);
    penAuthChanged(userId, authorised, authorised ? index : 0);
}

void BoardManagerBase::penAuthChanged(const QString &, bool, int) { }

void BoardManagerBase::penWordHeard(const SyncMessage &, const QString &, bool, int) { }

void BoardManagerBase::resetState()
{
    ICanvasManager::resetState();
    m_penAuth.clear();
}

BoardManagerBase *BoardManagerBase::current()
{
    return rolePair<BoardManagerBase, TeacherBoardManager, StudentBoardManager>();
}
