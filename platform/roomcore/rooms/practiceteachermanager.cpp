/*
 * Publishes what the teacher draws, points at, scrolls to, scores and tutors, and follows the same
 * kinds when they come back over the practice topic. Outgoing records pass through publishRecord,
 * which remembers in m_ownRecords the keys that clearBoard must later take back. Incoming records
 * go through onSyncMessage into m_board, which syncBoard replays from the event loop. The tutored
 * student is set both by local calls and by messages, and the two meet in setTutorStudent, which
 * signals real changes only.
 */
#include "practiceteachermanager.h"

#include "classroster.h"
#include "practicerecordtext.h"
#include "syncchannel.h"
#include "teachersender.h"

#include <QDebug>
#include <QJsonValue>
#include <QMetaObject>

namespace {

const QString kPen = QStringLiteral("teacherPen");
const QString kShape = QStringLiteral("teacherShape");
const QString kClear = QStringLiteral("teacherClear");
const QString kCursor = QStringLiteral("cursor");
const QString kScroll = QStringLiteral("scroll");
const QString kScore = QStringLiteral("score");
const QString kTutor = QStringLiteral("tutor");
const QString kTutorEnd = QStringLiteral("tutorEnd");

// The public methods write to the journal before publishRecord has checked its pointers, so this
// and idOf must accept null; they then give an empty address and id 0.
QString dotOf(const PracticeCanvasProtocolAlt *page)
{
    return page ? page->dotAddress : QString();
}

int idOf(const CanvasProtocolPtr &record)
{
    return record ? record->id : 0;
}

// Record 17 on page A.1.2 becomes "A.1.2|17". Publishing, clearing and the kept board must build
// the key the same way or they would miss each other's entries; scores use the same form with the
// question's id.
QString recordKey(const QString &dotAddress, int id)
{
    return dotAddress + QLatin1Char('|') + QString::number(id);
}

// The empty test keeps a message without a session from passing as an echo when the local session
// is empty too.
bool isOwnEcho(const SyncMessage &message)
{
    return !message.session.isEmpty() && message.session == SyncChannel::instance()->session();
}

} // namespace

PracticeTeacherManager *PracticeTeacherManager::instance()
{
    static PracticeTeacherManager manager;
    return &manager;
}

PracticeTeacherManager::PracticeTeacherManager()
    : RoomManagerBase(QStringLiteral("practice"))
{
    for (const QString &type :
         { kPen, kShape, kClear, kCursor, kScroll, kScore, kTutor, kTutorEnd })
        setTeacherOnly(type);
    // Pen, clear and tutorEnd are left out because they are sent with publish, as passing
    // messages; the kinds listed here are sent with publishState.
    for (const QString &type : { kShape, kCursor, kScroll, kScore, kTutor })
        setStateKind(type);
}

void PracticeTeacherManager::addDrawPoint(const CanvasProtocolPtr &record,
                                          const PracticeCanvasProtocolAlt *page)
{
    journal("addDrawPoint", dotOf(page), idOf(record));
    publishRecord(kPen, record, page);
}

void PracticeTeacherManager::addShape(const CanvasProtocolPtr &record,
                                      const PracticeCanvasProtocolAlt *page)
{
    journal("addShape", dotOf(page), idOf(record));
    publishRecord(kShape, record, page);
}

void PracticeTeacherManager::eraseShape(const CanvasProtocolPtr &record,
                                        const PracticeCanvasProtocolAlt *page)
{
    journal("eraseShape", dotOf(page), idOf(record));
    // The canvas hands over the record marked as erased.
    publishRecord(kShape, record, page);
}

void PracticeTeacherManager::publishRecord(const QString &type, const CanvasProtocolPtr &record,
                                           const PracticeCanvasProtocolAlt *page)
{
    // This one check covers the three drawing calls, which pass their pointers on unchecked; both
    // are dereferenced from here on.
    if (!isTeacherRole() || !record || !page)
        return;
    const QJsonObject body = PracticeRecordText::recordBody(*record, *page);
    if (type == kPen) {
        if (publish(type, body) == 0)
            qWarning().noquote() << "practice record" << record->id << "not sent";
        return;
    }
    // A finished record stays the teacher's word for whoever comes later; the latest word
    // on an erased one says so.
    const QString key = recordKey(page->dotAddress, record->id);
    // Remembered before the send and whatever its result, so clearBoard also covers a key whose
    // publishing was reported as failed. An erased record uses the key it was drawn under, so the
    // set does not grow.
    m_ownRecords.insert(key);
    if (!publishState(key, type, body))
        qWarning().noquote() << "practice record" << record->id << "not sent";
}

void PracticeTeacherManager::setCursor(const std::string &name)
{
    journal("setCursor", [&] { return QString::fromStdString(name); });
    // The value is stored even when the role forbids sending; publishCursor makes that check for
    // all three cursor setters.
    m_cursorName = QString::fromStdString(name);
    publishCursor();
}

void PracticeTeacherManager::showCursor(bool show)
{
    journal("showCursor", show);
    m_cursorShown = show;
    publishCursor();
}

void PracticeTeacherManager::setCursorPos(double x, double y)
{
    journal("setCursorPos", x, y);
    m_cursorX = x;
    m_cursorY = y;
    publishCursor();
}

void PracticeTeacherManager::publishCursor()
{
    if (!isTeacherRole())
        return;
    // The whole cursor goes out each time, since it is one state under one key. After
    // showCursor(true), setCursorPos(10, 20) sends the stored name and shown = true along with x
    // 10 and y 20.
    publishState(kCursor, kCursor,
                 { { QStringLiteral("name"), m_cursorName },
                   { QStringLiteral("shown"), m_cursorShown },
                   { QStringLiteral("x"), m_cursorX },
                   { QStringLiteral("y"), m_cursorY } });
}

void PracticeTeacherManager::setScrollOffset(double offset)
{
    journal("setScrollOffset", offset);
    if (isTeacherRole())
        publishState(kScroll, kScroll, { { QStringLiteral("offset"), offset } });
}

void PracticeTeacherManager::scoreQuestion(const QString &dotAddress, int questionId, int score)
{
    journal("scoreQuestion", dotAddress, questionId, score);
    if (!isTeacherRole())
        return;
    publishState(recordKey(dotAddress, questionId), kScore,
                 { { QStringLiteral("dot"), dotAddress },
                   { QStringLiteral("questionId"), questionId },
                   { QStringLiteral("score"), score } });
}

void PracticeTeacherManager::syncTutorControl(const QString &userId)
{
    journal("syncTutorControl", userId);
    if (!isTeacherRole() || userId.isEmpty())
        return;
    // Set here without waiting for the channel, so tutorStudent() answers at once, for instance to
    // requestOffset. When the message comes back with the same id, setTutorStudent ignores it and
    // no second signal follows.
    setTutorStudent(userId);
    publishState(kTutor, kTutor, { { QStringLiteral("userId"), userId } });
}

void PracticeTeacherManager::stopTutor()
{
    journal("stopTutor");
    if (!isTeacherRole() || m_tutorStudent.isEmpty())
        return;
    setTutorStudent(QString());
    // The tutoring ends, and the cursor and scroll shown with it.
    clearState(kTutor, kTutor);
    clearState(kCursor, kCursor);
    clearState(kScroll, kScroll);
    // Receivers leave the tutoring on this message: onTutorMessage resets the student when it sees
    // it.
    publish(kTutorEnd);
}

void PracticeTeacherManager::clearBoard()
{
    journal("clearBoard");
    // Keys enter the set only past the role check in publishRecord, so a program that published no
    // finished record sends nothing here.
    if (m_ownRecords.isEmpty())
        return;
    // qAsConst keeps the loop from detaching the shared set, which could copy it.
    for (const QString &key : qAsConst(m_ownRecords))
        clearState(key, kShape);
    m_ownRecords.clear();
    // m_board is not touched here; it is emptied when a clear message arrives in onSyncMessage.
    publish(kClear);
}

void PracticeTeacherManager::syncBoard()
{
    journal("syncBoard");
    m_boardSyncing = true;
    // Answered from the event loop, as a server would.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The copy is taken when the queued call runs, so records heard since syncBoard was
            // called are included; a stopBoard in between suppresses the signal.
            const StringMap records = keptRecords();
            if (m_boardSyncing && !records.empty())
                emit onRestoreCanvasData(records);
        },
        Qt::QueuedConnection);
}

void PracticeTeacherManager::stopBoard()
{
    journal("stopBoard");
    m_boardSyncing = false;
}

StringMap PracticeTeacherManager::keptRecords() const
{
    StringMap records;
    for (auto it = m_board.cbegin(); it != m_board.cend(); ++it)
        records.emplace(it.key().toStdString(), it.value());
    return records;
}

// The equality test absorbs echoes and repeated ends, so onTutorChanged fires once per change.
// Assigning before the signal lets a handler read the new value from tutorStudent().
void PracticeTeacherManager::setTutorStudent(const QString &userId)
{
    if (userId == m_tutorStudent)
        return;
    m_tutorStudent = userId;
    emit onTutorChanged(userId);
}

void PracticeTeacherManager::onTutorMessage(const SyncMessage &message)
{
    if (!isFromTeacher(message) && !ClassRoster::isTeacher(message.senderId)) {
        qWarning().noquote() << "practice" << message.type << "from" << message.senderId
                             << "refused: only the teacher may send it";
        return;
    }
    // Handled ahead of the userId check, because tutorEnd is published without a body.
    if (message.type == kTutorEnd) {
        setTutorStudent(QString());
        return;
    }
    const QJsonValue userId = message.body.value(QStringLiteral("userId"));
    // An empty id is refused because it is the value that stands for no tutoring; accepting it
    // would end the tutoring.
    if (!userId.isString() || userId.toString().isEmpty()) {
        qWarning().noquote() << "practice tutor refused: \"userId\" is not a user's id";
        return;
    }
    setTutorStudent(userId.toString());
}

void PracticeTeacherManager::onSyncMessage(const SyncMessage &message)
{
    // Tutoring is split off before the echo test further down, so the teacher's own program
    // follows these messages as well.
    if (message.type == kTutor || message.type == kTutorEnd) {
        onTutorMessage(message);
        return;
    }
    const bool pen = message.type == kPen;
    const bool shape = message.type == kShape;
    const bool clear = message.type == kClear;
    if (!pen && !shape && !clear)
        return; // the students' kinds, and what only a tutored student follows
    if (!isFromTeacher(message) && !ClassRoster::isTeacher(message.senderId)) {
        qWarning().noquote() << "practice" << message.type << "from" << message.senderId
                             << "refused: only the teacher may send it";
        return;
    }
    if (clear) {
        m_board.clear();
        return;
    }
    PracticeCanvasProtocolAlt page;
    QByteArray text;
    QString error;
    const CanvasProtocolPtr record
        = PracticeRecordText::parseRecordBody(message.body, &page, &text, &error);
    if (!record) {
        qWarning().noquote() << "practice" << message.type << "refused:" << error;
        return;
    }
    const QString key = recordKey(page.dotAddress, record->id);
    // The board is updated before the echo test, so the teacher's own finished records are kept
    // too and come back after syncBoard. Live points are not kept.
    if (shape) {
        if (record->mark)
            m_board.remove(key);
        else
            m_board.insert(key, text.toStdString());
    }
    // What this program drew is on its pages already.
    if (isOwnEcho(message))
        return;
    // An erased record takes the same signal as live points, its mark travelling in the text,
    // while a finished one goes out under its key, such as "A.1.2|17".
    if (pen || record->mark)
        emit onAddPenData({ text.toStdString() });
    else
        emit onRestoreCanvasData({ { key.toStdString(), text.toStdString() } });
}

void PracticeTeacherManager::resetState()
{
    m_boardSyncing = false;
    // Cleared directly and not through setTutorStudent, so a reset emits no onTutorChanged.
    m_tutorStudent.clear();
    m_cursorName.clear();
    m_cursorShown = false;
    m_cursorX = 0.0;
    m_cursorY = 0.0;
    // Forgetting the keys means that a clearBoard after the reset has nothing to take back and
    // sends nothing.
    m_ownRecords.clear();
    m_board.clear();
}
