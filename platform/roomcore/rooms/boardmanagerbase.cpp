/*
 * Applies the teacher's words on the students' pens and converts the board cursor to and from
 * JSON. Message types other than penauth go on to ICanvasManager. An accepted pen word first
 * reaches penWordHeard, then adds to m_takenPens, then changes m_penAuth if it says something new,
 * and ends with sigPenWord. m_penAuth holds the pen each member has now and m_takenPens those it
 * had before; penIndexesAt joins the two to tell which pens fit a record sent at a given time.
 */
#include "boardmanagerbase.h"

#include "roomcore/jsonnumber.h"
#include "rolepair.h"
#include "studentboardmanager.h"
#include "teacherboardmanager.h"
#include "usermanager.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>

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
    BoardCursor read = *this;
    const QJsonValue nameValue = json.value(QStringLiteral("name"));
    if (nameValue.isString())
        read.name = nameValue.toString();
    const QJsonValue visibleValue = json.value(QStringLiteral("visible"));
    if (visibleValue.isBool())
        read.visible = visibleValue.toBool();
    const QJsonValue xValue = json.value(QStringLiteral("x"));
    const QJsonValue yValue = json.value(QStringLiteral("y"));
    // The position is taken as a pair: a body with x but no y moves nothing, so the cursor never
    // lands on a mix of old and new coordinates.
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
    // While the teacher's id is not known, every pen word is refused, since there is nobody to
    // match the sender with.
    if (teacherId.isEmpty() || message.senderId != teacherId) {
        qWarning().noquote() << "pen authorisation from" << message.senderId
                             << "ignored: only the teacher may send it";
        return;
    }
    const QString userId = message.body.value(QStringLiteral("userId")).toString();
    const bool authorised = message.body.value(QStringLiteral("authorised")).toBool();
    const int index = message.body.value(QStringLiteral("index")).toInt();
    // Giving a pen needs an index from 1. Taking one back passes without it: the index then reads
    // as 0, the member loses the pen, and no taken pen is remembered for this word.
    if (userId.isEmpty() || (authorised && index < 1)) {
        qWarning().noquote() << "pen authorisation refused, no member or no pen index:" << userId
                             << index;
        return;
    }
    penWordHeard(message, userId, authorised, authorised ? index : 0);
    // The pens taken back before, then the one this word takes back; an entry that does
    // not read gives no pen.
    for (const QJsonValue &entry : message.body.value(QStringLiteral("taken")).toArray()) {
        const QJsonValue takenIndex = entry.toObject().value(QStringLiteral("index"));
        qint64 until = 0;
        // toInt gives 0 for an index that is missing or has a fraction, so such an entry fails the
        // test against 1 and is skipped without refusing the whole word.
        if (takenIndex.isDouble() && takenIndex.toInt() >= 1
            && JsonNumber::toInt64(entry.toObject().value(QStringLiteral("until")), 0,
                                   JsonNumber::kMaxExact, &until))
            rememberTakenPen(userId, takenIndex.toInt(), until);
    }
    if (!authorised && index >= 1)
        rememberTakenPen(userId, index, message.timeMs);
    // True for a pen given to a member without one, a pen taken from its holder, and a holder
    // given another index. A holder of pen 2 who is given 2 again changes nothing; given 3, the
    // entry is replaced.
    if (authorised != m_penAuth.contains(userId)
        || (authorised && m_penAuth.value(userId) != index)) {
        if (authorised)
            m_penAuth.insert(userId, index);
        else
            m_penAuth.remove(userId);
        // Called after m_penAuth has changed, so an override that asks for the pen holders gets
        // the new ones.
        penAuthChanged(userId, authorised, authorised ? index : 0);
    }
    // Sent for unchanged words too, after both maps are up to date.
    emit sigPenWord(userId);
}

void BoardManagerBase::rememberTakenPen(const QString &userId, int index, qint64 untilMs)
{
    QVector<TakenPen> &taken = m_takenPens[userId];
    // Each word repeats the pens taken before, so without this test the list would grow with every
    // word. Index and time must both match: pen 2 taken back at 5000 and again at 9000 makes two
    // entries.
    const bool known = std::any_of(taken.cbegin(), taken.cend(), [&](const TakenPen &pen) {
        return pen.index == index && pen.untilMs == untilMs;
    });
    if (!known)
        taken.append({ index, untilMs });
}

QJsonArray BoardManagerBase::takenPens(const QString &userId) const
{
    QJsonArray taken;
    // The time travels as a double, and onSyncMessage reads it back as a whole number of at most
    // JsonNumber::kMaxExact.
    for (const TakenPen &pen : m_takenPens.value(userId))
        taken.append(QJsonObject { { QStringLiteral("index"), pen.index },
                                   { QStringLiteral("until"), double(pen.untilMs) } });
    return taken;
}

QList<int> BoardManagerBase::penIndexesAt(const QString &userId, qint64 timeMs) const
{
    QList<int> indexes;
    // The pen held now comes first, whatever timeMs is. A member without one reads as 0, which is
    // no pen.
    if (m_penAuth.value(userId) >= 1)
        indexes.append(m_penAuth.value(userId));
    for (const TakenPen &pen : m_takenPens.value(userId)) {
        // A pen taken back at 5000 counts for a record sent at 5000 or before, and no longer at
        // 5001. The contains test lists a pen once even if it was taken back several times or is
        // held again.
        if (timeMs <= pen.untilMs && !indexes.contains(pen.index))
            indexes.append(pen.index);
    }
    return indexes;
}

// Does nothing by default, so a subclass overrides only the hooks it needs.
void BoardManagerBase::penAuthChanged(const QString &, bool, int) { }

void BoardManagerBase::penWordHeard(const SyncMessage &, const QString &, bool, int) { }

void BoardManagerBase::resetState()
{
    ICanvasManager::resetState();
    m_penAuth.clear();
    m_takenPens.clear();
}

BoardManagerBase *BoardManagerBase::current()
{
    return rolePair<BoardManagerBase, TeacherBoardManager, StudentBoardManager>();
}
