#pragma once

#include "roomcore/canvasprotocolbuilder.h"
#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

// A canvas record too long for one sync frame (a long pen stroke, whose every point
// travels) goes out in parts: each part is the same record (id, type, page, colour and
// flags) with a run of its points, in order, and the receivers join the parts of one
// sending into the whole record again before anything sees it.  The stroke keeps its one
// id, so erasing, changing and undoing it work on the whole line for every member.
//
// A receiver keeps the parts of a sending until the last one comes; what one member may
// leave waiting is bounded (kMaxPendingBytes, the oldest sendings go first), and so is a
// record's size (kMaxParts).
class ROOMCORE_EXPORT CanvasRecordParts
{
public:
    static constexpr int kMaxParts = 32;
    static constexpr int kMaxPendingBytes = 8 * 1024 * 1024;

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
    struct Pending
    {
        QString senderId;
        QVector<QByteArray> parts; // by index; empty where still missing
        int received = 0;
        qint64 bytes = 0;
        qint64 order = 0; // when the sending's first part came
    };

    // Joins a complete sending; false with the reason when its parts are not one record.
    static bool join(const QVector<QByteArray> &parts, QByteArray *whole, QString *error,
                     CanvasProtocolPtr *record, IndexCanvasProtocolAlt *page);
    // Makes room for `needed` more bytes of the sender's parts by forgetting its oldest
    // sendings, never the one under `keep`.
    void forgetOldest(const QString &senderId, const QString &keep, qint64 needed);

    QHash<QString, Pending> m_pending; // sender + "\n" + sending -> its parts so far
    qint64 m_nextOrder = 0;
};
