// What comes in: the wiring of the manager's signals and the replay of received records.
#include "Forms/Board/Controller/canvascontroller.h"

#include "Canvas/canvasroom.h"
#include "Canvas/canvasscene.h"
#include "Canvas/canvasview.h"
#include "Canvas/icanvascontrol.h"
#include "Canvas/strokereplay.h"

#include "roomcore/datacenter.h"
#include "roomcore/studentboardmanager.h"
#include "roomcore/teacherboardmanager.h"

#include <QSet>

#include <glog/logging.h>

#include <algorithm>

namespace {

// What replaying remote drawing borrows from the canvas: the local member's own pen,
// given back when the replay is over, so that the member's tool stays as it was left.
class OwnPenKeeper
{
public:
    explicit OwnPenKeeper(CanvasView *view)
        : m_view(view)
        , m_color(view->canvasScene()->scenePen().color())
        , m_width(view->canvasScene()->penWidth())
    { }
    ~OwnPenKeeper()
    {
        m_view->setPenColor(m_color);
        m_view->setPenWidth(m_width);
    }
    OwnPenKeeper(const OwnPenKeeper &) = delete;
    OwnPenKeeper &operator=(const OwnPenKeeper &) = delete;

private:
    CanvasView *m_view;
    QColor m_color;
    int m_width;
};

} // namespace

void CanvasController::init()
{
    if (!m_manager || !m_view)
        return;
    LOG(INFO) << "init " << m_prefix.toStdString() << " canvans controller";
    ICanvasManager *manager = m_manager;
    connect(manager, &ICanvasManager::onAddShapeData, this, &CanvasController::onRestoreCanvasData,
            Qt::UniqueConnection);
    connect(manager, &ICanvasManager::onRestoreCanvasData, this,
            &CanvasController::onRestoreCanvasData, Qt::UniqueConnection);
    if (isTeacher()) {
        connect(this, &CanvasController::sigShowStudentName, TeacherBoardManager::instance(),
                &BoardManagerBase::OnSigRestoreCanvas, Qt::UniqueConnection);
        applyConfigPen();
    } else {
        StudentBoardManager *board = StudentBoardManager::instance();
        CanvasView *view = m_view;
        connect(board, &StudentBoardManager::onChangeCursor, view, &CanvasView::setRemoteCursor,
                Qt::UniqueConnection);
        connect(board, &StudentBoardManager::onChangeCursorPos, view,
                &CanvasView::setRemoteCursorPos, Qt::UniqueConnection);
        connect(board, &StudentBoardManager::onChangeCursorShow, view,
                &CanvasView::setRemoteCursorVisible, Qt::UniqueConnection);
        connect(board, &StudentBoardManager::onRestoreCursorStatus, this,
                &CanvasController::onRestoreCursorStatus, Qt::UniqueConnection);
        connect(manager, &ICanvasManager::onAddPenData, this, &CanvasController::onAddPenData,
                Qt::UniqueConnection);
        connect(manager, &ICanvasManager::onHandleShapeData, this,
                &CanvasController::onHandleShapeData, Qt::UniqueConnection);
        connect(manager, &ICanvasManager::onClearBoard, this,
                &CanvasController::onTeacherClearBoard, Qt::UniqueConnection);
        view->setRemoteCursorVisible(board->isCursorVisible());
        view->setRemoteCursor(board->getCursor());
        view->setRemoteCursorPos(board->cursorX(), board->cursorY());
    }
    sync();
}

void CanvasController::uninit()
{
    if (m_manager) {
        disconnect(m_manager, &ICanvasManager::onAddShapeData, this,
                   &CanvasController::onRestoreCanvasData);
        disconnect(m_manager, &ICanvasManager::onRestoreCanvasData, this,
                   &CanvasController::onRestoreCanvasData);
        disconnect(m_manager, &ICanvasManager::onAddPenData, this, &CanvasController::onAddPenData);
        disconnect(m_manager, &ICanvasManager::onHandleShapeData, this,
                   &CanvasController::onHandleShapeData);
        disconnect(m_manager, &ICanvasManager::onClearBoard, this,
                   &CanvasController::onTeacherClearBoard);
    }
    if (isTeacher())
        return;
    StudentBoardManager *board = StudentBoardManager::instance();
    disconnect(board, &StudentBoardManager::onRestoreCursorStatus, this,
               &CanvasController::onRestoreCursorStatus);
    if (m_view)
        disconnect(board, nullptr, m_view, nullptr);
}

bool CanvasController::isOnPage(const IndexCanvasProtocolAlt &page) const
{
    if (m_page.pageIndex == -1 || page.pageIndex != m_page.pageIndex)
        return false;
    // The same page of another deck is not the one on show; a record that names no deck
    // is taken for the deck on show.
    return page.resourceId == -1 || page.resourceId == m_page.resourceId;
}

void CanvasController::onAddPenData(const StringArray &records)
{
    if (!m_view || isTeacher() || records.empty())
        return;
    // Strokes of others are drawn in their own colour and width, a frame at a time
    // (StrokeReplay); the member's own pen is given back afterwards.
    std::vector<CanvasProtocolPtr> points;
    int largest = 0;
    for (const std::string &text : records) {
        IndexCanvasProtocolAlt page;
        const CanvasProtocolPtr record = CanvasProtocolBuilder::parseCanvasProtocol(text, &page);
        if (!record || record->mark || !isOnPage(page))
            continue;
        QSet<int> &shown = m_pageShapeIds[keyOf(page.pageIndex, page.resourceId)];
        // A stroke the page has already (restored while it was being drawn) is not drawn
        // twice; its later points find no stroke to extend.
        const bool begins
            = !record->points.empty() && record->points.front().state == PointData::Begin;
        if (begins && shown.contains(record->id))
            continue;
        largest = std::max(largest, record->id);
        shown.insert(record->id);
        points.push_back(record);
    }
    if (m_replay)
        m_replay->add(points);
    setShapeIdFloor(largest);
}

void CanvasController::drawWaitingStrokes()
{
    if (m_replay)
        m_replay->flush();
}

void CanvasController::applyShape(const CanvasProtocolPtr &record)
{
    ICanvasControl *canvas = control();
    if (record->mark)
        canvas->eraseShape(QString(), record->id, false, false);
    else
        canvas->handleShape(QString(), 1, record);
}

void CanvasController::addShapesKeepingPen(const std::vector<CanvasProtocolPtr> &records)
{
    drawWaitingStrokes();
    ICanvasControl *canvas = control();
    if (!canvas)
        return;
    OwnPenKeeper ownPen(m_view);
    for (const CanvasProtocolPtr &record : records)
        canvas->addShape(QString(), localRole(), record);
}

void CanvasController::onHandleShapeData(const StringMap &records)
{
    if (!m_view || isTeacher() || records.empty())
        return;
    drawWaitingStrokes();
    OwnPenKeeper ownPen(m_view);
    for (const auto &entry : records) {
        IndexCanvasProtocolAlt page;
        const CanvasProtocolPtr record
            = CanvasProtocolBuilder::parseCanvasProtocol(entry.second, &page);
        // An erase among the changes is applied like the rest: it does not end the batch.
        if (record && isOnPage(page))
            applyShape(record);
    }
}

QString CanvasController::keyOf(int pageIndex, int resourceId) const
{
    IndexCanvasProtocolAlt page;
    page.pageIndex = pageIndex;
    page.resourceId = resourceId;
    return pageKey(pageIndex, restoreResource(page));
}

int CanvasController::restoreResource(const IndexCanvasProtocolAlt &page) const
{
    if (page.resourceId != -1)
        return page.resourceId;
    if (m_page.resourceId != -1)
        return m_page.resourceId;
    const std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel();
    return model ? model->pptInfo.resourceId : -1;
}

void CanvasController::showDrawer(const CanvasProtocolPtr &record)
{
    int x = 0;
    int y = 0;
    if (record->type == CanvasProtocolBase::Pen) {
        if (!record->points.empty()) {
            x = static_cast<int>(record->points.back().x);
            y = static_cast<int>(record->points.back().y);
        }
    } else if (const auto *text = dynamic_cast<const CanvasTextProtocol *>(record.get())) {
        if (text->touched)
            return;
        x = static_cast<int>(text->rect.x() + text->rect.width());
        y = static_cast<int>(text->rect.y() + text->rect.height());
    } else {
        return;
    }
    // Never 0: a class without a block size allocates ids one by one.
    emit sigShowStudentName(record->id % CanvasRoom::shapeIdBlockSize(), x, y);
}

void CanvasController::onRestoreCanvasData(const StringMap &records)
{
    LOG(INFO) << "start restore ppt board data:" << records.size();
    if (records.empty())
        return;
    QMap<QString, CanvasProtocolPtrMap> added;
    QMap<QString, QSet<int>> erased;
    QMap<QString, int> lastId;
    std::vector<CanvasProtocolPtr> onShow; // in arrival order, erasures included
    // The page on show is filed the same way, so that a page without a resource finds its
    // records again.
    const QString shown = shownKey();
    for (const auto &entry : records) {
        IndexCanvasProtocolAlt page;
        const CanvasProtocolPtr record
            = CanvasProtocolBuilder::parseCanvasProtocol(entry.second, &page);
        if (!record)
            continue;
        const QString key = keyOf(page.pageIndex, page.resourceId);
        if (record->mark) {
            added[key].erase(record->id);
            erased[key].insert(record->id);
            m_pageShapeIds[key].remove(record->id);
            eraseCachedShape(key, record->id);
        } else {
            cacheShape(key, record);
            m_pageShapeIds[key].insert(record->id);
            added[key][record->id] = record;
            lastId[key] = std::max(lastId.value(key, 0), record->id);
        }
        if (m_page.pageIndex != -1 && key == shown)
            onShow.push_back(record);
    }
    LOG(INFO) << "restore ppt board data:" << added.size() << "," << erased.size();
    // Drawers are named next to their shapes on the page on show; the other pages' shapes
    // are only kept until their page is shown (and restored again).
    if (m_page.pageIndex != -1) {
        for (const auto &entry : added.value(shown))
            showDrawer(entry.second);
    }
    if (!m_view || onShow.empty())
        return;
    setShapeIdFloor(lastId.value(shown, 0));
    drawWaitingStrokes();
    OwnPenKeeper ownPen(m_view);
    for (const CanvasProtocolPtr &record : onShow)
        applyShape(record);
}

void CanvasController::onTeacherClearBoard(int pageIndex, int resourceId)
{
    if (!m_view || isTeacher() || pageIndex != m_page.pageIndex)
        return;
    if (resourceId != -1 && resourceId != m_page.resourceId)
        return; // the same page of another deck
    drawWaitingStrokes();
    control()->clearBoard(false);
    clearCachedPage(shownKey());
}

void CanvasController::onRestoreCursorStatus(bool show, const QString &cursor, double x, double y)
{
    if (!m_view)
        return;
    m_view->setRemoteCursor(cursor);
    m_view->setRemoteCursorPos(x, y);
    m_view->setRemoteCursorVisible(show);
}
