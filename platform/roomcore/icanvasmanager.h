#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/rtctypes.h"

// What every manager of a drawable page offers (board, slides, cloud slides,
// courseware).  Clearing goes to every member, the sender included, as onClearBoard
// with the same page (-1 for all pages).
class ROOMCORE_EXPORT ICanvasManager : public RoomManagerBase
{
    Q_OBJECT
public:
    virtual void syncBoard();
    virtual void stopBoard();
    virtual void clearAllBoard();
    virtual void clearBoard(int page);

    bool isBoardSyncing() const { return m_boardSyncing; }
    void resetState() override;

signals:
    void onAddPenData(const StringArray &records);
    void onHandleShapeData(const StringMap &records);
    void onAddShapeData(const StringMap &records);
    void onRestoreCanvasData(const StringMap &records);
    void onClearBoard(int page);

protected:
    explicit ICanvasManager(const QString &topic);
    void onSyncMessage(const SyncMessage &message) override;

private:
    bool m_boardSyncing = false;
};
