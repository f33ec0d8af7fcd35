#include "chatcolumn.h"

#include "classclient.h"
#include "imageprobe.h"
#include "journey.h"

#include <QColor>

namespace {

// The chat pages' face and the input's box, as the program paints them.
const QColor kFace(0x27, 0x21, 0x42);
const QColor kInputBox(0x1e, 0x1a, 0x33);
const int kFaceTolerance = 8;
// A column is at least this wide and this high (the classroom keeps it 320 wide or more).
const int kMinWidth = 200;
const int kMinHeight = 300;
// The tab row's height, and the gap between two tab labels (wider than between letters).
const int kTabsHeight = 40;
const int kLabelGap = 8;
// A place in the input, from the column's lower left corner, right of its placeholder text.
const QPoint kInputFromBottomLeft(200, -55);

bool isFace(const QImage &image, int x, int y)
{
    return ImageProbe::isAlike(QColor(image.pixel(x, y)), kFace, kFaceTolerance);
}

} // namespace

ChatColumn::ChatColumn(Journey &journey)
    : m_journey(journey)
{ }

QImage ChatColumn::keep(const QString &what)
{
    return m_journey.capture(m_room, m_who + QStringLiteral(", chat column ") + what);
}

QRect ChatColumn::findColumn(const QImage &room)
{
    if (room.isNull())
        return QRect();
    // Along a row from the right edge: the column's face, then its left edge.  The middle
    // row first; the teacher's column opens on the roster, whose rows may cross it, so
    // lower rows (below a short list) next.
    for (const int y : { room.height() / 2, room.height() * 3 / 4, room.height() * 7 / 8 }) {
        const QRect column = findColumnAlong(room, y);
        if (!column.isNull())
            return column;
    }
    return QRect();
}

QRect ChatColumn::findColumnAlong(const QImage &room, int y)
{
    int right = room.width() - 1;
    while (right > room.width() * 3 / 4 && !isFace(room, right, y))
        --right;
    if (!isFace(room, right, y))
        return QRect();
    int left = right;
    while (left > 0 && isFace(room, left - 1, y))
        --left;
    const int x = left + 2;
    int top = y;
    while (top > 0 && isFace(room, x, top - 1))
        --top;
    int bottom = y;
    while (bottom < room.height() - 1 && isFace(room, x, bottom + 1))
        ++bottom;
    const QRect column(QPoint(left, top), QPoint(right, bottom));
    if (column.width() < kMinWidth || column.height() < kMinHeight)
        return QRect();
    return column;
}

QVector<QRect> ChatColumn::tabLabels(const QImage &room, const QRect &column)
{
    const QRect row(column.left(), column.top(), column.width(), kTabsHeight);
    QVector<QRect> labels;
    int gap = kLabelGap;
    for (int x = row.left(); x <= row.right(); ++x) {
        int inkTop = -1;
        int inkBottom = -1;
        for (int y = row.top(); y <= row.bottom(); ++y) {
            if (isFace(room, x, y))
                continue;
            inkBottom = y;
            if (inkTop < 0)
                inkTop = y;
        }
        if (inkTop < 0) {
            ++gap;
            continue;
        }
        if (gap >= kLabelGap || labels.isEmpty())
            labels.append(QRect(x, inkTop, 1, inkBottom - inkTop + 1));
        else
            labels.last() = labels.last().united(QRect(x, inkTop, 1, inkBottom - inkTop + 1));
        gap = 0;
    }
    return labels;
}

bool ChatColumn::open(const ClassClient &client, const TopWindow &classroom)
{
    m_who = client.name();
    m_room = classroom;
    QImage room;
    QVector<QRect> labels;
    // The column is drawn once the classroom has laid itself out (slow on a loaded machine
    // under the sanitizers: the deadlines are generous, the polls find it at once).
    Journey::waitUntil(
        [&] {
            room = m_journey.screen().capture(classroom.id);
            m_area = findColumn(room);
            labels = m_area.isNull() ? QVector<QRect>() : tabLabels(room, m_area);
            return labels.size() >= 3;
        },
        20000, 200);
    m_journey.keep(m_who + QStringLiteral(", chat column"), room);
    if (labels.size() < 3)
        return false;
    m_journey.screen().click(classroom.geometry.topLeft() + labels.at(1).center());
    const QPoint input = QPoint(m_area.left(), m_area.bottom()) + kInputFromBottomLeft;
    return Journey::waitUntil(
        [&] {
            room = m_journey.screen().capture(classroom.id);
            return ImageProbe::isAlike(ImageProbe::colorAt(room, input), kInputBox, kFaceTolerance);
        },
        20000, 100);
}

bool ChatColumn::say(const QString &text)
{
    const QPoint input = QPoint(m_area.left(), m_area.bottom()) + kInputFromBottomLeft;
    const QImage shown = keep(QStringLiteral("input"));
    if (!ImageProbe::isAlike(ImageProbe::colorAt(shown, input), kInputBox, kFaceTolerance))
        return false;
    m_journey.screen().click(m_room.geometry.topLeft() + input);
    m_journey.screen().focus(m_room.id);
    m_journey.screen().typeText(text);
    m_journey.screen().pressKey(QStringLiteral("Return"));
    return true;
}

ChatPanel::Shown ChatColumn::shown(const QString &label)
{
    return ChatPanel::shownIn(keep(label), m_area);
}
