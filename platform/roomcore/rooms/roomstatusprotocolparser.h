#pragma once

#include "roomcore/roomcore_global.h"

#include <QJsonObject>
#include <QMetaType>

// What the board shows, as the room status carries it: the mode and, in courseware mode,
// the sub-mode naming the teacher's page.
class ROOMCORE_EXPORT RoomStatusProtocolParser
{
public:
    enum Mode {
        Courseware = 0,
        ScreenShare = 1,
    };
    enum SubMode {
        Whiteboard = 0,
        SlideDeck = 1,
        WebCourseware = 2,
        InteractiveQuestions = 3,
        LocalVideo = 4,
        Pdf = 5,
        Mirroring = 6, // the iPad's screen
        CloudCourseware = 7,
    };

    RoomStatusProtocolParser() = default;
    RoomStatusProtocolParser(int mode, int subMode);

    // Reads a status body {"mode", "subMode"}; false (and a reason) when either is
    // missing or not a small whole number.
    static bool parse(const QJsonObject &body, RoomStatusProtocolParser *status, QString *reason);
    QJsonObject toJson() const;

    int mode() const { return m_mode; }
    int subMode() const { return m_subMode; }

private:
    int m_mode = Courseware;
    int m_subMode = Whiteboard;
};

Q_DECLARE_METATYPE(RoomStatusProtocolParser)
