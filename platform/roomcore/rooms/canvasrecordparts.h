#pragma once

#include "roomcore/canvasprotocolbuilder.h"
#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <list>

// A canvas record too long for one sync frame (a long pen stroke, whose every point
// travels) goes out in parts: each part is the same record (id, type, page, colour and
// flags) with a run of its points, in order, and the receivers join the parts of one
// sending into the whole record again before anything sees it.  The stroke keeps its one
// id, so erasing, changing and undoing it work on the whole line for every member.
//
// A receiver keeps the parts of a sending until the last one comes.  What one member may
// leave waiting is bounded, by itself and not by what the others leave: at most
// kMaxPendingSendings unfinished sendings, costing at most kMaxPendingBytes together (a
// part costs its text and kPartCost besides, so that parts of a byte still count).  The
// member's oldest sending goes first, and finding it takes the same time however many
// sendings wait.  A record's size is bounded too (kMaxParts).
class ROOMCORE_EXPORT CanvasRecordParts
{
public:
    static constexpr int kMaxParts = 32;
    static constexpr int kMaxPendingBytes = 8 * 1024 * 1024;
    // A sending of parts is at least twice a part's worth, so a member drawing in earnest
    // never has more than a few waiting; this is room for a whole board's long strokes
    // arriving part by part as a member joins.
    static constexpr int kMaxPendingSendings = 64;
    // What keeping a part costs a receiver besides its text: its place in the sending and
    // the sending's own bookkeeping.
    static constexpr int kPartCost = 1024;

    // The record's text when it is at most maxBytes long, else the texts of its parts,
    // each at most maxBytes long.  Empty when it cannot be cut to fit: a record without
    // points to share out, or one that needs more than kMaxParts parts.
    static QVector<QByteArray> split(const CanvasProtocolBase &record,
                                     const IndexCanvasProtocolAlt &page, int maxBytes);

    // One part of a sending (sending: what names it among the sender's, the same on each
    // of its parts; index from 0 of count).  Answers true and the whole record's text in
    // *whole when this part completes it, and when asked the whole record as read from its
    // parts in *record and its page in *page; false while parts are missing, and false with
    // *error for a part that does not belong (its group refused and forgotten).
    bool take(const QString &senderId, const QString &sending, int index, int count,
              const QByteArray &text, QByteArray *whole, QString *error,
              CanvasProtocolPtr *record = nullptr, IndexCanvasProtocolAlt *page = nullptr);

    void clear();

private:
    struct Sending
    {
        QVector<QByteArray> parts; // by index; empty where still missing
        int received = 0;
        qint64 cost = 0;
        std::list<QString>::iterator place; // in its sender's oldestFirst
    };
    struct Sender
    {
        QHash<QString, Sending> sendings; // by sending
        std::list<QString> oldestFirst; // the sendings, by when their first part came
        qint64 cost = 0;
        qint64 forgotten = 0; // sendings forgotten to keep within the bounds
    };

    // Joins a complete sending; false with the reason when its parts are not one record.
    static bool join(const QVector<QByteArray> &parts, QByteArray *whole, QString *error,
                     CanvasProtocolPtr *record, IndexCanvasProtocolAlt *page);
    // Makes room for a part costing `cost` of the sending named `keep` (a new one when the
    // sender has none of that name) by forgetting the sender's oldest other sendings.
    static void makeRoom(const QString &senderId, Sender &sender, const QString &keep, qint64 cost);
    static void forget(Sender &sender, QHash<QString, Sending>::iterator sending);

    QHash<QString, Sender> m_senders; // by sender id
};
