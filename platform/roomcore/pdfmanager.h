/*
 * Declares a single shared manager: the private constructor leaves instance() as the way to it,
 * and its commands return nothing.
 */
#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

// The teacher's PDF document on the board.
class ROOMCORE_EXPORT PdfManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static PdfManager *instance();

    void clearAllBoard();
    void clearPdfStatus();
    void stopSync();
    void syncStatus();

signals:
    void sigInitStatus();

private:
    explicit PdfManager();
};
