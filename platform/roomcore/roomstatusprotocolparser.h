#pragma once

#include "roomcore/roomcore_global.h"

#include <QJsonObject>
#include <QMetaType>

// What the board shows, as the room status carries it: the mode (0 courseware, 1 screen
// share) and the sub-mode naming the teacher's page (0 whiteboard, 1 slide deck, 2 web
// courseware, 3 interactive questions, 4 local video, 5 PDF, 6 iPad mirroring, 7 cloud
// courseware).
class ROOMCORE_EXPORT RoomStatusProtocolParser
{
public:
    RoomStatusProtocolParser() = default;
    RoomStatusProtocolParser(int mode, int subMode);

    // Reads a status body {"mode", "subMode"}; false (and a reason) when either is
    // missing or not a small whole number.
    static bool parse(const QJsonObject &body, RoomStatusProtocolParser *status, QString *reason);
    QJsonObject toJson() const;

    int mode() const { return m_mode; }
    int subMode() const { return m_subMode; }

private:
    int m_mode = 0;
    int m_subMode = 0;
};

Q_DECLARE_METATYPE(RoomStatusProtocolParser)
