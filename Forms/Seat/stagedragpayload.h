#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>

// What a stage tile dragged from the board carries: the member and where the tile was
// taken, as a JSON object {"userId", "x", "y"}.  Anything else reads as an empty member at
// (0, 0), with the reason logged.
struct StageDragPayload
{
    QString userId;
    QPoint offset;

    static StageDragPayload parse(const QByteArray &data);
};
