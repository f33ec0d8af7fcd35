/*
 * Turns drawing and clearing calls into sync messages, and incoming messages back into signals.
 * Drawn records go through publishRecord(), which serialises them and remembers the sequence
 * number publish() returns; onSyncMessage() uses that number to drop the client's own echo. Clears
 * are not remembered, so the sender gets onClearBoard from its own message too.
 */
#include "icanvasmanager.h"

#include "canvasprotocolbuilder.h"
#include "syncchannel.h"

#include <QDebug>

namespace {

const QString kRecord = QStringLiteral("record");

} // namespace

ICanvasManager::ICanvasManager(const QString &topic)
    : RoomManagerBase(topic)
{ }

void ICanvasManager::syncBoard()
{
    journal("syncBoard");
    // isBoardSyncing() reports this flag; the publishing and receiving below do not depend on it.
    m_boardSyncing = true;
}

void ICanvasManager::stopBoard()
{
    journal("stopBoard");
    m_boardSyncing = false;
}

void ICanvasManager::clearAllBoard()
{
    journal("clearAllBoard");
    publish(QStringLiteral("clear"), { { QStringLiteral("page"), -1 } });
}

void ICanvasManager::clearBoard(int page)
{
    journal("clearBoard", { page });
    publish(QStringLiteral("clear"), { { QStringLiteral("page"), page } });
}

void ICanvasManager::addDrawPoint(const CanvasProtocolPtr &record,
                                  const IndexCanvasProtocolAlt *page)
{
    publishRecord(QStringLiteral("pen"), record, page);
}

void ICanvasManager::addShape(const CanvasProtocolPtr &record, const IndexCanvasProtocolAlt *page)
{
    // A null record is journalled with id 0 here and then dropped by publishRecord().
    journal("addShape", { record ? record->id : 0 });
    publishRecord(QStringLiteral("shape"), record, page);
}

void ICanvasManager::handleShape(const CanvasProtocolPtr &record,
                                 const IndexCanvasProtocolAlt *page)
{
    journal("handleShape", { record ? record->id : 0 });
    publishRecord(QStringLiteral("change"), record, page);
}

void ICanvasManager::eraseShape(const CanvasProtocolPtr &record, const IndexCanvasProtocolAlt *page)
{
    journal("eraseShape", { record ? record->id : 0 });
    publishRecord(QStringLiteral("shape"), record, page);
}

void ICanvasManager::publishRecord(const QString &type, const CanvasProtocolPtr &record,
                                   const IndexCanvasProtocolAlt *page)
{
    if (!record)
        return;
    // Without a page the record is written with a default-built IndexCanvasProtocolAlt.
    const IndexCanvasProtocolAlt where = page ? *page : IndexCanvasProtocolAlt();
    m_sentRecords.insert(publish(
        type, { { kRecord, QString::fromUtf8(CanvasProtocolBuilder::toText(*record, where)) } }));
}

void ICanvasManager::onSyncMessage(const SyncMessage &message)
{
    if (message.type == QLatin1String("clear")) {
        // A page that is missing or not a number reads as -1 and so clears all pages.
        emit onClearBoard(message.body.value(QStringLiteral("page")).toInt(-1));
        return;
    }
    const bool pen = message.type == QLatin1String("pen");
    const bool shape = message.type == QLatin1String("shape");
    const bool change = message.type == QLatin1String("change");
    if (!pen && !shape && !change)
        return;
    // The record itself is read by whoever takes it (CanvasProtocolBuilder); here it only
    // has to be text.
    const QJsonValue record = message.body.value(kRecord);
    if (!record.isString()) {
        qWarning().noquote() << topic() << message.type << "message without a record from"
                             << message.senderId;
        return;
    }
    const std::string text = record.toString().toStdString();
    // Sequence numbers are matched for this client's own session alone, so a message from another
    // session with the same number is not swallowed. remove() also forgets the number, so each one
    // drops a single echo.
    if (message.session == SyncChannel::instance()->session() && m_sentRecords.remove(message.seq))
        return; // the own echo
    if (pen) {
        emit onAddPenData(StringArray { text });
        return;
    }
    // Keyed by the record's place in the stream: one record per message here.
    const StringMap records { { std::to_string(message.seq), text } };
    // For example, a record with sequence number 42 is handed on as the single entry "42" with its
    // text.
    if (shape)
        emit onAddShapeData(records);
    else
        emit onHandleShapeData(records);
}

void ICanvasManager::resetState()
{
    m_boardSyncing = false;
    m_sentRecords.clear();
}
