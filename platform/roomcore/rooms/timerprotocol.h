#pragma once

#include "roomcore/roomcore_global.h"

#include <QJsonObject>
#include <QMetaType>
#include <QPoint>
#include <QString>

// The class timer on the sync channel: the teacher's timer and its place on the board as
// message bodies.  Every body that arrives is read here and nowhere else; a body that is
// not well formed is refused with the reason.
class ROOMCORE_EXPORT TimerProtocol
{
public:
    enum Type {
        CountDown = 0,
        CountUp = 1,
    };

    // The longest timer the teacher can set: 59 minutes 59 seconds.
    static constexpr qint64 kMaxDurationMs = (59 * 60 + 59) * 1000;
    // How far from the page a place may lie, in page units either way.
    static constexpr int kMaxPlace = 100000;

    struct Timer
    {
        Type type = CountDown;
        qint64 startMs = 0; // server time
        qint64 durationMs = 0; // 1 ms to kMaxDurationMs
    };

    static QJsonObject timerBody(const Timer &timer);
    // A place on the board in page units (a page is 1240 units wide).
    static QJsonObject placeBody(const QPoint &place);

    static bool readTimer(const QJsonObject &body, Timer *timer, QString *error);
    static bool readPlace(const QJsonObject &body, QPoint *place, QString *error);
};

Q_DECLARE_METATYPE(TimerProtocol::Type)
