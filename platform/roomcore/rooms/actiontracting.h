#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

// Usage reports of what the teacher did in class (fixed action numbers: 10 right answers
// awarded, 17 answer sheet sent, 18 answer sheet closed, ...).  Written to the log.
class ROOMCORE_EXPORT ActionTracting : public RoomManagerBase
{
    Q_OBJECT
public:
    static ActionTracting *instance();

    void sendTeacherAction(int action, const QString &text, const QString &detail);

private:
    ActionTracting();
};
