#pragma once

#include "roomcore/roomcore_global.h"

#include <QColor>
#include <QMetaType>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

// One point of a stroke or shape, in page units (a page is 1240 units wide).  Only live
// pen points carry a meaningful state.
class ROOMCORE_EXPORT PointData
{
public:
    enum State { Begin = 0, Move = 1, End = 2 };

    PointData() = default;
    PointData(double x, double y, double width);

    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    State state = Begin;
};

// A board record: what one member drew, moved or erased on one page.  The client builds
// the records; the board managers serialise and carry them.  The records hold values only,
// nothing that needs a GUI application (no pixmap, font or cursor): a headless member
// reads and writes every kind.
class ROOMCORE_EXPORT CanvasProtocolBase
{
public:
    enum Type { Pen = 0, Image = 1, Text = 2, Line = 3, Ellipse = 4, Rectangle = 5 };

    virtual ~CanvasProtocolBase();

    // Maps a number onto a record type; false for anything outside 0..5.
    static bool typeFromInt(int value, Type *type);

    int id = 0;
    Type type = Pen;
    // On an erase record: true.  In the undo history: true for an added shape.
    bool mark = false;
    QColor color;
    std::vector<PointData> points;
    QRectF rect;
    bool isNew = false;

protected:
    CanvasProtocolBase(int id, Type type);
};

using CanvasProtocolPtr = std::shared_ptr<CanvasProtocolBase>;

// A pen stroke or a line, ellipse or rectangle (type 0, 3, 4 or 5).
class ROOMCORE_EXPORT CanvasPenProtocol : public CanvasProtocolBase
{
public:
    // One live point of a stroke being drawn.
    CanvasPenProtocol(bool local, int id, const QColor &color, const PointData &point, double width,
                      PointData::State state, int type);
    // A whole stroke or shape.
    CanvasPenProtocol(bool local, int id, const QColor &color, const std::vector<PointData> &points,
                      int type);

    // Built by this client (as opposed to parsed from a message).
    bool local = true;
};

class ROOMCORE_EXPORT CanvasTextProtocol : public CanvasProtocolBase
{
public:
    CanvasTextProtocol(int id, const QRectF &rect, const QString &text, int size,
                       const QColor &color, bool touched);

    QString text;
    int size = 0;
    // The text box was pressed, opened or left by the teacher.
    bool touched = false;
};

class ROOMCORE_EXPORT CanvasImageProtocol : public CanvasProtocolBase
{
public:
    CanvasImageProtocol(int id, const QString &url, const QRectF &rect);

    // Where every member loads the picture from; the picture itself stays with the canvas
    // that placed it.
    QString url;
};

Q_DECLARE_METATYPE(CanvasProtocolPtr)

// The mark a teacher gives a practice answer.
class ROOMCORE_EXPORT ScoreProtocol
{
public:
    enum Score { None = 0, Tutor = 1, Remind = 2, Self = 3 };
};
Q_DECLARE_METATYPE(ScoreProtocol::Score)
