#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

#include <QHash>
#include <QMap>
#include <QString>

#include <tuple>

// The question bank of the slide decks: the drawing of each slide of a deck, one JSON
// array of canvas records per slide, kept per class (live id).  A submission replaces the
// slide's array and reaches every member; questions are answered from the event loop,
// each answer naming the deck (and slide) it answers.  A slide nobody submitted is
// answered with "[]".
class ROOMCORE_EXPORT PPTTiku : public RoomManagerBase
{
    Q_OBJECT
public:
    static PPTTiku *instance();

    void getBoardData(qint64 liveId, int resourceId, int pageIndex);
    void getAllBoardData(qint64 liveId, int resourceId);
    void submitBoardData(qint64 liveId, int resourceId, int pageIndex, const QString &data);

    void resetState() override;

signals:
    void onGetCanvasData(int resourceId, int pageIndex, const QString &data);
    // Slide index -> JSON array, for every slide of the deck that was submitted.
    void onGetAllCanvasData(int resourceId, const QMap<int, QString> &data);
    void onGetAllCanvasDataFinished();

protected:
    void onSyncMessage(const SyncMessage &message) override;

private:
    PPTTiku();
    using Slide = std::tuple<qint64, int, int>; // live id, deck, slide

    QMap<Slide, QString> m_slides;
};
