#pragma once

#include "roomcore/icanvasmanager.h"
#include "roomcore/roomcore_global.h"

// The whiteboard pages.  Base of the teacher/student pair.
class ROOMCORE_EXPORT BoardManagerBase : public ICanvasManager
{
    Q_OBJECT
public:
    static BoardManagerBase *current();

signals:
    void SigAddDrawUidToast(const QString &userId, int x, int y);
    void OnSigRestoreCanvas(int offset, int x, int y);

protected:
    explicit BoardManagerBase();
};
