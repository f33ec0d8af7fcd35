/*
 * Carries student pen work both ways over the practice topic: the local student's calls are
 * checked for role and published, while incoming messages are sorted by type, checked and turned
 * into signals. onSyncMessage refuses teacher senders before a handler runs, and the handlers take
 * the writer from the sender id. Statuses and finished strokes are also kept in two maps, which
 * syncBoard replays later from the event loop; live pen pieces and offsets pass through without
 * being kept. The offset exchange depends on PracticeTeacherManager, which knows the tutored
 * student.
 */
#include "practicestudentmanager.h"

#include "classroster.h"
#include "practicerecordtext.h"
#include "practiceteachermanager.h"
#include "teachersender.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>

namespace {

const QString kStatus = QStringLiteral("status");
const QString kPen = QStringLiteral("pen");
const QString kShape = QStringLiteral("shape");
const QString kOffset = QStringLiteral("offset");
const QString kOffsetRequest = QStringLiteral("offsetRequest");

std::string compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

PracticeStudentManager *PracticeStudentManager::instance()
{
    static PracticeStudentManager manager;
    return &manager;
}

PracticeStudentManager::PracticeStudentManager()
    : RoomManagerBase(QStringLiteral("practice"))
{
    // Status and shape are declared state kinds because penOnPage and sendStroke send them through
    // publishState; live pen pieces go out through publish and are not declared here.
    setTeacherOnly(kOffsetRequest);
    setStateKind(kStatus);
    setStateKind(kShape);
}

void PracticeStudentManager::syncBoard()
{
    journal("syncBoard");
    m_boardSyncing = true;
    // Answered from the event loop, as a server would.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is read when the queued call runs, so a stopBoard or resetState made in
            // between cancels the restore unless syncBoard was called again. The maps are read at
            // that moment too, so what arrived after the syncBoard call is included.
            if (!m_boardSyncing)
                return;
            if (!m_statuses.isEmpty()) {
                // Both iterators below must come from one list, and each values() call builds a
                // new one, hence the named copy.
                const QList<std::string> statuses = m_statuses.values();
                emit onRestorePracticeStatus(StringArray(statuses.begin(), statuses.end()));
            }
            StringMap records;
            for (auto it = m_board.cbegin(); it != m_board.cend(); ++it)
                records.emplace(it.key().toStdString(), it.value());
            if (!records.empty())
                emit onRestoreCanvasData(records);
        },
        Qt::QueuedConnection);
}

void PracticeStudentManager::stopBoard()
{
    journal("stopBoard");
    m_boardSyncing = false;
}

void PracticeStudentManager::requestOffset()
{
    journal("requestOffset");
    const QString student = PracticeTeacherManager::instance()->tutorStudent();
    // With no tutored student there is nobody to address, and the request is dropped without a
    // warning.
    if (!isTeacherRole() || student.isEmpty())
        return;
    publish(kOffsetRequest, { { QStringLiteral("userId"), student } });
}

bool PracticeStudentManager::penOnPage(const PracticeCanvasProtocolAlt &page)
{
    journal("penOnPage", page.dotAddress, page.bookId, page.pageId);
    if (!isStudentRole() || !PracticeRecordText::isDotAddress(page.dotAddress))
        return false;
    // The key joins kind and page, so a pen on A.1.2 uses "status|A.1.2" and coming back to that
    // page uses the same key again.
    return publishState(kStatus + QLatin1Char('|') + page.dotAddress, kStatus,
                        { { QStringLiteral("dot"), page.dotAddress },
                          { QStringLiteral("book"), page.bookId },
                          { QStringLiteral("pageNo"), page.pageId } });
}

bool PracticeStudentManager::sendPenPoints(const QVector<PenPiece> &pieces)
{
    journal("sendPenPoints", pieces.size());
    if (!isStudentRole())
        return false;
    // Stays true when there is nothing to send, so an empty list counts as success.
    bool sent = true;
    QJsonArray records;
    for (int i = 0; i < pieces.size(); ++i) {
        const PenPiece &piece = pieces.at(i);
        if (piece.first)
            records.append(
                QJsonDocument::fromJson(PracticeRecordText::toText(*piece.first, piece.second))
                    .object());
        // A batch goes out when it holds kMaxPenRecords records or the last piece is reached; null
        // records are skipped but still count as pieces. 150 valid pieces give messages of 64, 64
        // and 22. The empty test comes first so that null records at the end, after a full batch,
        // do not cause an empty message.
        if (records.isEmpty() || (records.size() < kMaxPenRecords && i + 1 < pieces.size()))
            continue;
        // publish stands left of && so that it still runs after an earlier batch failed; a single
        // zero result makes the final answer false.
        sent = publish(kPen, { { QStringLiteral("records"), records } }) != 0 && sent;
        records = QJsonArray();
    }
    return sent;
}

bool PracticeStudentManager::sendStroke(const CanvasProtocolBase &record,
                                        const PracticeCanvasProtocolAlt &page)
{
    journal("sendStroke", page.dotAddress, record.id);
    if (!isStudentRole() || !PracticeRecordText::isDotAddress(page.dotAddress))
        return false;
    return publishState(page.dotAddress + QLatin1Char('|') + QString::number(record.id), kShape,
                        PracticeRecordText::recordBody(record, page));
}

void PracticeStudentManager::onSyncMessage(const SyncMessage &message)
{
    const bool status = message.type == kStatus;
    const bool pen = message.type == kPen;
    const bool shape = message.type == kShape;
    const bool offset = message.type == kOffset;
    if (!status && !pen && !shape && !offset)
        return; // the teacher's kinds
    // A student writes: the teacher's program sends no pen of its own here.
    if (isFromTeacher(message) || ClassRoster::isTeacher(message.senderId)) {
        qWarning().noquote() << "practice" << message.type << "from the teacher refused";
        return;
    }
    if (status)
        onStatus(message);
    else if (pen)
        onPen(message);
    else if (shape)
        onShape(message);
    else
        onOffset(message);
}

void PracticeStudentManager::onStatus(const SyncMessage &message)
{
    PracticeCanvasProtocolAlt page;
    QString error;
    // The writer is the sender: a student speaks for no one else.
    QJsonObject body = message.body;
    // insert overwrites a userId the body brought, and it must happen before parsing so that the
    // status is checked with its real writer.
    body.insert(QStringLiteral("userId"), message.senderId);
    const QByteArray withWriter = QJsonDocument(body).toJson(QJsonDocument::Compact);
    if (!PracticeRecordText::parseStatus(withWriter, &page, nullptr, &error)) {
        qWarning().noquote() << "practice status from" << message.senderId << "refused:" << error
                             << compact(message.body).c_str();
        return;
    }
    // The text is rebuilt from the parsed page, so extra keys in the message go no further. A
    // later status from the same writer for the same page replaces the kept one, while another
    // page gets its own entry.
    const std::string text = PracticeRecordText::statusText(page, message.senderId).toStdString();
    m_statuses.insert(message.senderId + QLatin1Char('|') + page.dotAddress, text);
    emit onUpdatePracticeStatus({ text });
}

void PracticeStudentManager::onPen(const SyncMessage &message)
{
    const QJsonValue records = message.body.value(QStringLiteral("records"));
    // An oversized list is refused whole, whereas a bad record inside a list of valid size is
    // skipped alone and the rest still go out.
    if (!records.isArray() || records.toArray().size() > kMaxPenRecords) {
        qWarning().noquote() << "practice pen from" << message.senderId
                             << "refused: \"records\" is not a list of at most" << kMaxPenRecords;
        return;
    }
    StringArray texts;
    QString error;
    for (const QJsonValue &record : records.toArray()) {
        const QByteArray text = QJsonDocument(record.toObject()).toJson(QJsonDocument::Compact);
        PracticeCanvasProtocolAlt page;
        // isObject is tested as well because toObject turns other values into an empty object,
        // which would hide what really arrived.
        if (!record.isObject() || !PracticeRecordText::parse(text, &page, &error)) {
            qWarning().noquote() << "practice record from" << message.senderId
                                 << "refused:" << error;
            continue;
        }
        texts.push_back(text.toStdString());
    }
    if (!texts.empty())
        emit onAddPenData(texts);
}

void PracticeStudentManager::onShape(const SyncMessage &message)
{
    PracticeCanvasProtocolAlt page;
    QByteArray text;
    QString error;
    const CanvasProtocolPtr record
        = PracticeRecordText::parseRecordBody(message.body, &page, &text, &error);
    if (!record) {
        qWarning().noquote() << "practice stroke from" << message.senderId << "refused:" << error;
        return;
    }
    // The three values go into one arg call, which fills the places in a single pass, so a "%2"
    // inside a sender id is not replaced in turn.
    const QString key = QStringLiteral("%1|%2|%3")
                            .arg(message.senderId, page.dotAddress, QString::number(record->id));
    // A marked record is an erased one: it leaves the kept strokes, so a later syncBoard does not
    // bring it back.
    if (record->mark) {
        m_board.remove(key);
        return;
    }
    m_board.insert(key, text.toStdString());
    emit onUpdateCanvasData({ { key.toStdString(), text.toStdString() } });
}

void PracticeStudentManager::onOffset(const SyncMessage &message)
{
    // Only the student the teacher tutors says where its pages stand.
    const QString tutored = PracticeTeacherManager::instance()->tutorStudent();
    // The empty test is needed as well as the comparison: with nobody tutored, a message with an
    // empty sender id would otherwise match.
    if (!isTeacherRole() || tutored.isEmpty() || message.senderId != tutored) {
        qWarning().noquote() << "practice offset from" << message.senderId
                             << "refused: not the student tutored";
        return;
    }
    double offset = 0.0;
    QString error;
    if (!PracticeRecordText::parseOffset(message.body, &offset, &error)) {
        qWarning().noquote() << "practice offset from" << message.senderId << "refused:" << error;
        return;
    }
    // The content is written anew from the parsed number, so an offset that came as the text
    // "877.5" leaves as {"offset":877.5}.
    emit onUpdateOnCallResponse(
        QString::fromStdString(compact({ { QStringLiteral("offset"), offset } })));
}

void PracticeStudentManager::resetState()
{
    m_boardSyncing = false;
    m_statuses.clear();
    m_board.clear();
}
