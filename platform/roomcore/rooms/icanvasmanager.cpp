#include "icanvasmanager.h"

#include "boardmanagerbase.h"
#include "canvasprotocolbuilder.h"
#include "datacenter.h"
#include "roomcore/jsonnumber.h"
#include "syncchannel.h"
#include "teachersender.h"

#include <QDebug>
#include <QMetaObject>

namespace {

const QString kClear = QStringLiteral("clear");
const QString kRecord = QStringLiteral("record");
const QString kShape = QStringLiteral("shape");
const QString kChange = QStringLiteral("change");
const QString kSent = QStringLiteral("sent");
const QString kPage = QStringLiteral("page");
const QString kResource = QStringLiteral("resource");
const QString kPart = QStringLiteral("part");
const QString kParts = QStringLiteral("parts");

// How much of a frame a record's text may take; the message around it takes the rest.
constexpr int kMaxRecordBytes = SyncChannel::kMaxFrameBytes / 2;

// Whether a kept key ("page|resource|id") belongs to the page of the deck (-1: any).
bool onPage(const QString &key, int page, int resourceId)
{
    if (page == -1)
        return true;
    if (key.section(QLatin1Char('|'), 0, 0).toInt() != page)
        return false;
    return resourceId == -1 || key.section(QLatin1Char('|'), 1, 1).toInt() == resourceId;
}

QString boardKey(const IndexCanvasProtocolAlt &page, int id)
{
    return QStringLiteral("%1|%2|%3").arg(page.pageIndex).arg(page.resourceId).arg(id);
}

// The state key of a record's part: the record's own key for the first.
QString partKey(const QString &stateKey, int index)
{
    return index == 0 ? stateKey : stateKey + QLatin1Char('|') + QString::number(index);
}

// Whether the sender may draw on the page at all: the teacher, or a student who held a pen
// when it sent the record.  *pens gets the pens the student may have drawn it with (none
// for the teacher, who needs none).
bool mayDraw(const SyncMessage &message, QList<int> *pens)
{
    pens->clear();
    if (isFromTeacher(message))
        return true;
    if (BoardManagerBase *board = BoardManagerBase::current())
        *pens = board->penIndexesAt(message.senderId, message.timeMs);
    return !pens->isEmpty();
}

// Whether a pen holder's record is of a shape it numbered itself with one of its pens (any
// record for the teacher, no pens).
bool mayTouch(const QString &topic, const SyncMessage &message, const QList<int> &pens,
              const CanvasProtocolBase &record)
{
    if (pens.isEmpty())
        return true;
    const std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel();
    const int blockSize = model ? model->shapeIdBlockSize : 0;
    // Without id blocks the ids do not tell who drew a shape: a pen holder is trusted.
    if (blockSize <= 1)
        return true;
    for (int pen : pens) {
        if (record.id % blockSize == pen % blockSize)
            return true;
    }
    qWarning().noquote() << topic << message.type << "record" << record.id << "from"
                         << message.senderId
                         << "refused: a pen holder may only draw, change or erase its own shapes";
    return false;
}

} // namespace

ICanvasManager::ICanvasManager(const QString &topic)
    : RoomManagerBase(topic)
{
    // Pen holders draw, but only the teacher clears a page for everyone.
    setTeacherOnly(kClear);
    // A finished shape, and each change to it, is its drawer's state.
    setStateKind(kShape);
    setStateKind(kChange);
}

void ICanvasManager::syncBoard()
{
    journal("syncBoard");
    m_boardSyncing = true;
    // Answered from the event loop, as a server would.
    QMetaObject::invokeMethod(
        this,
        [this]() {
            const StringMap records = boardRecords();
            if (m_boardSyncing && !records.empty())
                emit onRestoreCanvasData(records);
        },
        Qt::QueuedConnection);
}

void ICanvasManager::stopBoard()
{
    journal("stopBoard");
    m_boardSyncing = false;
}

StringMap ICanvasManager::boardRecords() const
{
    StringMap records;
    for (auto it = m_board.cbegin(); it != m_board.cend(); ++it)
        records.emplace(it.key().toStdString(), it.value());
    return records;
}

void ICanvasManager::clearAllBoard()
{
    journal("clearAllBoard");
    publish(kClear, { { QStringLiteral("page"), -1 } });
}

void ICanvasManager::clearBoard(int page, int resourceId)
{
    journal("clearBoard", page);
    QJsonObject body { { kPage, page } };
    // Members that do not know the deck's key read the page alone, as before.
    if (resourceId != -1)
        body.insert(kResource, resourceId);
    publish(kClear, body);
}

void ICanvasManager::addDrawPoint(const CanvasProtocolPtr &record,
                                  const IndexCanvasProtocolAlt *page)
{
    publishRecord(QStringLiteral("pen"), record, page);
}

void ICanvasManager::addShape(const CanvasProtocolPtr &record, const IndexCanvasProtocolAlt *page)
{
    journal("addShape", record ? record->id : 0);
    publishRecord(kShape, record, page);
}

void ICanvasManager::handleShape(const CanvasProtocolPtr &record,
                                 const IndexCanvasProtocolAlt *page)
{
    journal("handleShape", record ? record->id : 0);
    publishRecord(kChange, record, page);
}

void ICanvasManager::eraseShape(const CanvasProtocolPtr &record, const IndexCanvasProtocolAlt *page)
{
    journal("eraseShape", record ? record->id : 0);
    publishRecord(kShape, record, page);
}

void ICanvasManager::publishRecord(const QString &type, const CanvasProtocolPtr &record,
                                   const IndexCanvasProtocolAlt *page)
{
    if (!record)
        return;
    const IndexCanvasProtocolAlt where = page ? *page : IndexCanvasProtocolAlt();
    // The number by which this member knows the record's echo.
    const qint64 sent = m_nextSent++;
    m_sentRecords.insert(sent);
    if (type != kShape && type != kChange) {
        const QJsonObject body {
            { kRecord, QString::fromUtf8(CanvasProtocolBuilder::toText(*record, where)) },
            { kSent, QString::number(sent) }
        };
        if (publish(type, body) == 0)
            qWarning().noquote() << topic() << type << "record" << record->id << "not sent";
        return;
    }
    // A finished shape stays on the channel (the latest word on it: drawn, changed or
    // erased) for whoever joins later, in parts when it is too long for one message.
    QVector<QByteArray> texts = CanvasRecordParts::split(*record, where, kMaxRecordBytes);
    if (texts.isEmpty()) // cannot be cut: the channel refuses it whole, saying why
        texts = { CanvasProtocolBuilder::toText(*record, where) };
    const QString stateKey = boardKey(where, record->id);
    if (!publishParts(stateKey, where.pageIndex, type, texts, sent))
        qWarning().noquote() << topic() << type << "record" << record->id << "not sent";
}

bool ICanvasManager::publishParts(const QString &stateKey, int page, const QString &type,
                                  const QVector<QByteArray> &texts, qint64 sent)
{
    bool allSent = true;
    for (int i = 0; i < texts.size(); ++i) {
        QJsonObject body { { kRecord, QString::fromUtf8(texts.at(i)) },
                           { kSent, QString::number(sent) } };
        if (texts.size() > 1) {
            body.insert(kPart, i);
            body.insert(kParts, texts.size());
        }
        m_ownStates.insert(partKey(stateKey, i), page);
        allSent = publishState(partKey(stateKey, i), type, body) && allSent;
    }
    // Parts of a longer word on the record would be joined with nothing: taken back.
    const int before = m_partCounts.value(stateKey, 1);
    for (int i = texts.size(); i < before; ++i) {
        clearState(partKey(stateKey, i), kShape);
        m_ownStates.remove(partKey(stateKey, i));
    }
    m_partCounts.insert(stateKey, texts.size());
    return allSent;
}

bool ICanvasManager::joinPart(const SyncMessage &message, std::string *text,
                              CanvasProtocolPtr *record, IndexCanvasProtocolAlt *page)
{
    int index = 0;
    int count = 0;
    QString error;
    QByteArray whole;
    if (!JsonNumber::toInt(message.body.value(kPart), 0, CanvasRecordParts::kMaxParts, &index,
                           &error)
        || !JsonNumber::toInt(message.body.value(kParts), 0, CanvasRecordParts::kMaxParts, &count,
                              &error)) {
        error = QStringLiteral("part or parts: ") + error;
    } else if (m_parts.take(
                   message.senderId,
                   message.session + QLatin1Char('/') + message.body.value(kSent).toString(), index,
                   count, QByteArray::fromStdString(*text), &whole, &error, record, page)) {
        *text = whole.toStdString();
        return true;
    }
    if (!error.isEmpty())
        qWarning().noquote() << topic() << message.type << "record part from" << message.senderId
                             << "refused:" << error;
    return false;
}

void ICanvasManager::keep(const CanvasProtocolBase &record, const IndexCanvasProtocolAlt &page,
                          const std::string &text)
{
    const QString key = boardKey(page, record.id);
    if (record.mark)
        m_board.remove(key);
    else
        m_board.insert(key, text);
}

void ICanvasManager::forget(int page, int resourceId)
{
    for (auto it = m_board.begin(); it != m_board.end();) {
        if (onPage(it.key(), page, resourceId))
            it = m_board.erase(it);
        else
            ++it;
    }
    for (auto it = m_ownStates.begin(); it != m_ownStates.end();) {
        if (onPage(it.key(), page, resourceId)) {
            clearState(it.key(), kShape);
            m_partCounts.remove(it.key());
            it = m_ownStates.erase(it);
        } else {
            ++it;
        }
    }
}

void ICanvasManager::onSyncMessage(const SyncMessage &message)
{
    if (message.type == kClear) {
        if (!isFromTeacher(message)) {
            qWarning().noquote() << topic() << "clear from" << message.senderId
                                 << "refused: only the teacher may clear the board";
            return;
        }
        const int page = message.body.value(kPage).toInt(-1);
        const int resourceId = message.body.value(kResource).toInt(-1);
        forget(page, resourceId);
        emit onClearBoard(page, resourceId);
        return;
    }
    const bool pen = message.type == QLatin1String("pen");
    const bool shape = message.type == kShape;
    const bool change = message.type == kChange;
    if (!pen && !shape && !change)
        return;
    const QJsonValue value = message.body.value(kRecord);
    if (!value.isString()) {
        qWarning().noquote() << topic() << message.type << "message without a record from"
                             << message.senderId;
        return;
    }
    std::string text = value.toString().toStdString();
    QList<int> pens;
    if (!mayDraw(message, &pens)) {
        if (pen) {
            qWarning().noquote() << topic() << message.type << "record from" << message.senderId
                                 << "refused: the member holds no pen";
        } else {
            waitForPen(message);
        }
        return;
    }
    // The one reading of the record here: a part waits for the others and the whole is
    // read from its parts as they are joined, any other record is read as it stands.  What
    // does not read goes no further (the builder says why): what is handed up reads.
    IndexCanvasProtocolAlt page;
    CanvasProtocolPtr record;
    if (message.body.contains(kParts)) {
        if (!joinPart(message, &text, &record, &page))
            return;
    } else {
        record = CanvasProtocolBuilder::parseCanvasProtocol(text, &page);
    }
    if (!record || !mayTouch(topic(), message, pens, *record))
        return;
    if (!pen)
        keep(*record, page, text);
    if (message.session == SyncChannel::instance()->session()
        && m_sentRecords.remove(message.body.value(kSent).toString().toLongLong()))
        return; // the own echo
    if (pen) {
        emit onAddPenData(StringArray { text });
        return;
    }
    // Keyed by the record's place in the stream: one record per message here.
    const StringMap records { { std::to_string(message.seq), text } };
    if (shape)
        emit onAddShapeData(records);
    else
        emit onHandleShapeData(records);
}

void ICanvasManager::waitForPen(const SyncMessage &message)
{
    qInfo().noquote() << topic() << message.type << "record from" << message.senderId
                      << "waits: the member held no pen then, as far as the teacher's words say";
    if (!m_followsPens) {
        if (BoardManagerBase *board = BoardManagerBase::current()) {
            connect(board, &BoardManagerBase::sigPenWord, this, &ICanvasManager::onPenWord);
            m_followsPens = true;
        }
    }
    if (m_waitingForPen.size() >= kMaxWaitingForPen) {
        const SyncMessage dropped = m_waitingForPen.takeFirst();
        qWarning().noquote() << topic() << dropped.type << "record from" << dropped.senderId
                             << "refused: too many records wait for their members' pens";
    }
    m_waitingForPen.append(message);
}

void ICanvasManager::onPenWord(const QString &userId)
{
    QVector<SyncMessage> now;
    for (auto it = m_waitingForPen.begin(); it != m_waitingForPen.end();) {
        if (it->senderId == userId) {
            now.append(*it);
            it = m_waitingForPen.erase(it);
        } else {
            ++it;
        }
    }
    for (const SyncMessage &message : qAsConst(now))
        onSyncMessage(message);
}

void ICanvasManager::resetState()
{
    m_waitingForPen.clear();
    m_boardSyncing = false;
    m_sentRecords.clear();
    m_nextSent = 1;
    m_board.clear();
    m_ownStates.clear();
    m_partCounts.clear();
    m_parts.clear();
}
