#pragma once

#include "roomcore/canvasprotocol.h"
#include "roomcore/canvasprotocolbuilder.h"
#include "roomcore/canvasrecordparts.h"
#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/rtctypes.h"

#include <QMap>
#include <QSet>
#include <QVector>

// What every manager of a drawable page offers (board, slides, cloud slides,
// courseware).  Clearing goes to every member, the sender included, as onClearBoard
// with the same page (-1 for all pages).  Records go the same way, serialised with their
// page (CanvasProtocolBuilder): live pen points come back as onAddPenData, finished and
// erased shapes as onAddShapeData, changed shapes as onHandleShapeData; the map keys are
// the record ids.  Each record is read once on its way in, after its parts are joined; one
// that does not read is logged and goes to nobody.  A record this manager sent itself in
// this run is not handed back when its echo arrives: the canvas that drew it has it
// already, and may since have erased or changed it.  Records of an earlier run of the same
// member (what a member finds when it joins) are handed over like any other.
//
// The manager keeps the drawing of the board as it stands (every page's finished shapes,
// erased ones taken out, cleared pages emptied), and each member's finished shapes stay
// on the channel for whoever joins later.  syncBoard() hands the kept drawing over as
// onRestoreCanvasData, from the event loop.  A finished shape too long for one message (a
// long pen stroke) goes out in parts that the receivers join into the whole record before
// they hand it on (CanvasRecordParts); a record that cannot be cut to fit is not sent, and
// says so in the log.
//
// Who may speak: clears come from the teacher alone; drawing records come from the
// teacher, or from a student who held a pen when it sent them (BoardManagerBase: the pen
// it holds, or one the teacher took back from it since) and then only for the shapes the
// student numbered itself (id modulo the class's shape-id block is the pen index).
// Anything else is refused with a log line and changes nothing.  A finished shape of a
// student the manager knows no such pen of waits for the teacher's next word on that
// student's pen (up to kMaxWaitingForPen shapes): what a member finds as it joins comes
// topic by topic, and the word on the pen may come after the shapes drawn with it.
class ROOMCORE_EXPORT ICanvasManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static constexpr int kMaxWaitingForPen = 2000;

    virtual void syncBoard();
    virtual void stopBoard();
    virtual void clearAllBoard();
    // resourceId names the deck whose page is cleared; -1 clears the page in every deck.
    virtual void clearBoard(int page, int resourceId = -1);
    virtual void addDrawPoint(const CanvasProtocolPtr &record, const IndexCanvasProtocolAlt *page);
    virtual void addShape(const CanvasProtocolPtr &record, const IndexCanvasProtocolAlt *page);
    virtual void handleShape(const CanvasProtocolPtr &record, const IndexCanvasProtocolAlt *page);
    // The record carries mark true; it reaches the others with the finished shapes.
    virtual void eraseShape(const CanvasProtocolPtr &record, const IndexCanvasProtocolAlt *page);

    bool isBoardSyncing() const { return m_boardSyncing; }
    void resetState() override;

signals:
    void onAddPenData(const StringArray &records);
    void onHandleShapeData(const StringMap &records);
    void onAddShapeData(const StringMap &records);
    void onRestoreCanvasData(const StringMap &records);
    // resourceId -1: the page of every deck (a member that named none).
    void onClearBoard(int page, int resourceId);

protected:
    explicit ICanvasManager(const QString &topic);
    void onSyncMessage(const SyncMessage &message) override;

private:
    void publishRecord(const QString &type, const CanvasProtocolPtr &record,
                       const IndexCanvasProtocolAlt *page);
    // A finished shape's record as this member's state, in parts when it has more than
    // one (CanvasRecordParts); false when a part was not sent.
    bool publishParts(const QString &stateKey, int page, const QString &type,
                      const QVector<QByteArray> &texts, qint64 sent);
    // Takes a part of a record; true with the whole record's text in *text, the record
    // in *record and its page in *page once its last part has come.
    bool joinPart(const SyncMessage &message, std::string *text, CanvasProtocolPtr *record,
                  IndexCanvasProtocolAlt *page);
    // The kept drawing: "page|resource|id" -> record text.
    StringMap boardRecords() const;
    // Keeps the drawing up to date with one finished, changed or erased shape (the record
    // read from text).
    void keep(const CanvasProtocolBase &record, const IndexCanvasProtocolAlt &page,
              const std::string &text);
    // Forgets the drawing of a deck's page (every page for -1, every deck for resourceId
    // -1), and takes back what this member left on the channel for it.
    void forget(int page, int resourceId);
    // Keeps a finished shape of a member without a pen until the teacher's next word on
    // the member's pen, and then looks at it again.
    void waitForPen(const SyncMessage &message);
    void onPenWord(const QString &userId);

    bool m_boardSyncing = false;
    // Numbers of the records sent in this run whose echo has not come back yet.
    QSet<qint64> m_sentRecords;
    qint64 m_nextSent = 1;
    QMap<QString, std::string> m_board; // "page|resource|id" -> record text
    QMap<QString, int> m_ownStates; // state key this member left on the channel -> page
    QMap<QString, int> m_partCounts; // a record's state key -> the parts it was last sent in
    CanvasRecordParts m_parts; // parts of the other members' records still waiting
    QVector<SyncMessage> m_waitingForPen; // oldest first
    bool m_followsPens = false;
};
