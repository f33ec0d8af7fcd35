/*
 * Keeps the members of each seat area and does the arithmetic for stage tiles, seat polling and
 * stream subscriptions, without touching a widget. Stage places are stored in page coordinates,
 * which do not depend on the window; setBoardWidth sets the zoom that converts them to board
 * pixels and back. Stage membership, stacking order and page rectangles are separate containers
 * that have to change together, so stage members should go in through putOnStage and out through
 * remove or clear.
 */
#include "managers/UserVideoManager/seatmodel.h"

#include "managers/UserVideoManager/seatids.h"
#include "roomcore/roomconstants.h"

#include <algorithm>

namespace {

// Stage tile sizes at zoom 1.
constexpr int kMinStageWidth = 260;
constexpr int kMinStageHeight = 195;
constexpr int kMaxStageWidth = 900;
constexpr int kMaxStageHeight = 675;
constexpr int kNormalStageWidth = 400;
constexpr int kNormalStageHeight = 300;
// The grid of normal stage tiles placed without a point.
constexpr int kGridColumns = 3;
constexpr int kGridStepX = 410;
constexpr int kGridStepY = 310;
constexpr int kHighQualityInset = 10;

} // namespace

void SeatModel::registerArea(SeatArea area)
{
    if (!m_areas.contains(area))
        m_areas.append(area);
}

// Also empties the area, so registering it again starts without old members.
void SeatModel::unregisterArea(SeatArea area)
{
    m_areas.removeAll(area);
    clear(area);
}

bool SeatModel::isRegistered(SeatArea area) const
{
    return m_areas.contains(area);
}

bool SeatModel::has(SeatArea area, const QString &userId) const
{
    return m_members.value(area).contains(userId);
}

void SeatModel::add(SeatArea area, const QString &userId)
{
    QStringList &ids = m_members[area];
    if (!ids.contains(userId))
        ids.append(userId);
}

void SeatModel::remove(SeatArea area, const QString &userId)
{
    m_members[area].removeAll(userId);
    // Order and rectangle go with the membership; left behind, they would describe a tile that is
    // no longer there.
    if (area == SeatArea::Stage) {
        m_stageOrder.removeAll(userId);
        m_pageRects.remove(userId);
    }
}

void SeatModel::clear(SeatArea area)
{
    m_members.remove(area);
    if (area == SeatArea::Stage) {
        m_stageOrder.clear();
        m_pageRects.clear();
    }
}

// Sorted by id, so the result does not show the order in which members arrived.
QStringList SeatModel::members(SeatArea area) const
{
    QStringList ids = m_members.value(area);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Looks only in registered areas: add accepts any area, but a member of an unregistered one is not
// reported here.
QList<SeatArea> SeatModel::areasOf(const QString &userId) const
{
    QList<SeatArea> found;
    for (SeatArea area : m_areas) {
        if (has(area, userId))
            found << area;
    }
    return found;
}

void SeatModel::putOnStage(const QString &userId, const QRect &pageRect)
{
    add(SeatArea::Stage, userId);
    // Taken out before being put in front, so a member who is already on stage moves to the front
    // and is not listed twice.
    m_stageOrder.removeAll(userId);
    m_stageOrder.prepend(userId);
    m_pageRects.insert(userId, pageRect);
}

void SeatModel::moveOnStage(const QString &userId, const QRect &pageRect)
{
    // The stacking order stays as it is. Without the check, a late move would leave a rectangle
    // for someone who has left the stage.
    if (has(SeatArea::Stage, userId))
        m_pageRects.insert(userId, pageRect);
}

// Returns true only when the zoom really changed, so the caller can tell whether tiles need
// placing again.
bool SeatModel::setBoardWidth(int widthPx)
{
    if (widthPx <= 0)
        return false;
    const float zoom = float(widthPx / room::pageWidth);
    if (zoom == m_zoom)
        return false;
    m_zoom = zoom;
    return true;
}

// At zoom 0.5 the page rectangle (100, 100, 400 x 300) becomes (50, 50, 200 x 150); on the
// teacher's side the band moves it down to y = 80. The band itself is not scaled.
QRect SeatModel::toBoard(const QRect &r, bool teacherSide) const
{
    const float z = m_zoom;
    QRect rect(int(r.x() * z), int(r.y() * z), int(r.width() * z), int(r.height() * z));
    if (teacherSide)
        rect.translate(0, seats::kTopBand);
    return rect;
}

QSize SeatModel::stageMinimum() const
{
    return QSize(int(kMinStageWidth * m_zoom), int(kMinStageHeight * m_zoom));
}

QSize SeatModel::stageMaximum() const
{
    return QSize(int(kMaxStageWidth * m_zoom), int(kMaxStageHeight * m_zoom));
}

QSize SeatModel::stageSize(int quality) const
{
    if (quality == kHighQuality)
        return stageMaximum();
    return QSize(int(kNormalStageWidth * m_zoom), int(kNormalStageHeight * m_zoom));
}

// Turns a drop point on the teacher's board into a page rectangle. At zoom 1, a normal tile
// dropped at (1200, 10) on a board of 1400 x 900 is held to x = 1400 - 400 = 1000 and y = 30,
// which gives (1000, 0, 400 x 300) on the page.
QRect SeatModel::stageUpRect(QPoint at, int quality, QSize board) const
{
    const QSize size = stageSize(quality);
    int x = at.x();
    int y = at.y();
    if (x > board.width() - size.width())
        x = board.width() - size.width();
    // A drop left of or above the board still lands on it.
    if (x < 0)
        x = 0;
    if (y > board.height() - size.height())
        y = board.height() - size.height();
    else if (y <= seats::kTopBand)
        y = seats::kTopBand;
    const float z = m_zoom;
    return QRect(int(x / z), int((y - seats::kTopBand) / z), int(size.width() / z),
                 int(size.height() / z));
}

QPoint SeatModel::clampToBoard(QPoint at, QSize tile, QSize board)
{
    if (at.x() > board.width() - tile.width())
        at.setX(board.width() - tile.width());
    if (at.x() < 0)
        at.setX(0);
    if (at.y() > board.height() - tile.height())
        at.setY(board.height() - tile.height());
    // The result is measured from below the band, ready for toPage, which does not subtract it.
    // With a 400 x 300 tile on a 1400 x 900 board, (1200, 700) is held to (1000, 600) and returned
    // as (1000, 570).
    at.setY(at.y() > seats::kTopBand ? at.y() - seats::kTopBand : 0);
    return at;
}

QRect SeatModel::toPage(QPoint at, QSize size) const
{
    const float z = m_zoom;
    return QRect(int(at.x() / z), int(at.y() / z), int(size.width() / z), int(size.height() / z));
}

// Fills rows of three from the left: n = 4 is column 1, row 1, so (410, 310) at zoom 1. The steps
// leave 10 between normal tiles of 400 x 300.
QPoint SeatModel::gridPoint(int n) const
{
    return QPoint(int((n % kGridColumns) * kGridStepX * m_zoom),
                  int((n / kGridColumns) * kGridStepY * m_zoom));
}

QPoint SeatModel::highQualityPoint() const
{
    return QPoint(int(kHighQualityInset * m_zoom), int(kHighQualityInset * m_zoom));
}

void SeatModel::setVideoNormal(const QString &userId, bool normal)
{
    m_videoStates.insert(userId, normal ? 0 : -1);
}

int SeatModel::rememberVideoState(const QString &userId)
{
    // Asking about an unknown member records the normal state 0, so this is not a plain lookup.
    if (!m_videoStates.contains(userId))
        m_videoStates.insert(userId, 0);
    return m_videoStates.value(userId);
}

int SeatModel::pollingIntervalMs(int index)
{
    if (index < 0 || index > 4)
        return -1;
    // Index 0 gives 15 seconds, 1 gives 30 and 4 gives 120; an index outside 0 to 4 gives -1.
    return index == 0 ? 15000 : index * 30000;
}

void SeatModel::startPolling(const QStringList &students, const QStringList &seated)
{
    // A polling position that already exists is kept, so starting again does not go back to the
    // beginning.
    if (m_pollingIndex >= 0)
        return;
    if (seated.isEmpty()) {
        m_pollingIndex = 0;
        return;
    }
    // Continues after the student seated last. If that student is not in the list, the index stays
    // negative.
    const int last = students.lastIndexOf(seated.last());
    if (last >= 0)
        m_pollingIndex = last;
}

// Goes round the list once from behind the last polled student, seating people until the seats are
// full. With students A to E, index 3, two free seats and nobody skipped, it seats E, then A, and
// leaves the index at 0.
QStringList SeatModel::seatNext(const QStringList &students, int seats,
                                const std::function<bool(const QString &)> &skip,
                                const std::function<int()> &seatedCount,
                                const std::function<void(const QString &)> &seat)
{
    QStringList chosen;
    int count = 0;
    auto consider = [&](int i) {
        const QString &userId = students.at(i);
        // Returning true means go on to the next student, false means the seats are full. The
        // second pass runs over the whole list again, so those already chosen must be passed over.
        if (skip(userId) || chosen.contains(userId))
            return true;
        // The larger of the two counts is used, so a seatedCount that does not yet include the
        // members just seated cannot lead to too many.
        count = qMax(count, seatedCount());
        if (count >= seats)
            return false;
        chosen << userId;
        seat(userId);
        ++count;
        m_pollingIndex = i;
        return true;
    };
    for (int i = m_pollingIndex + 1; i < students.size(); ++i) {
        if (!consider(i))
            return chosen;
    }
    for (int i = 0; i < students.size(); ++i) {
        if (!consider(i))
            return chosen;
    }
    return chosen;
}

SeatModel::Subscription SeatModel::decide(const SubscriptionFacts &facts)
{
    const bool suppressed = !facts.foreground || facts.hiddenByFocus;
    Subscription s;
    s.audio = !suppressed && facts.microphone > 0 && !facts.checkingDevice && facts.audioUser
        && facts.present;
    // monitorShown outweighs the suppression, but for video only: a member shown on the monitor
    // while the window is in the background gets video and no audio. A device check holds back
    // audio alone.
    s.video = (facts.camera == 1 && !suppressed) || facts.monitorShown;
    return s;
}
