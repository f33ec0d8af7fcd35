#include "Forms/Board/Controller/canvascontroller.h"

#include "Canvas/canvasscene.h"
#include "Canvas/canvasview.h"
#include "Canvas/icanvascontrol.h"
#include "Canvas/shapeids.h"

#include <QWidget>

#include <glog/logging.h>

#include <algorithm>

namespace {

// What replaying a remote stroke borrows from the canvas: the local member's own pen,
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

CanvasController::CanvasController(ICanvasManager *manager, Side side, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_side(side)
{ }

bool CanvasController::isSurfaceReady() const
{
    ICanvasControl *canvas = control();
    return canvas && canvas->isReady(m_prefix);
}

void CanvasController::startSync()
{
    if (m_manager && isSurfaceReady())
        m_manager->syncBoard();
}

void CanvasController::stopSync()
{
    if (m_manager)
        m_manager->stopBoard();
}

ICanvasControl *CanvasController::control() const
{
    return m_view ? m_view->canvasControl() : nullptr;
}

CanvasView *CanvasController::canvasView(QWidget *parent, const QString &prefix)
{
    if (m_view) {
        if (m_view->parentWidget() != parent)
            m_view->setParent(parent);
        return m_view;
    }
    m_prefix = prefix;
    m_view = new CanvasView(parent, prefix);
    connect(m_view, &QObject::destroyed, this, [this]() { m_page = IndexCanvasProtocolAlt(); });
    wireOutgoing();
    // Sizing the canvas makes it ready, which wires the incoming road.
    if (parent)
        m_view->setCanvasRect(parent->rect());
    return m_view;
}

void CanvasController::wireOutgoing()
{
    ICanvasControl *canvas = control();
    const auto onPage = [this]() {
        return m_manager && m_page.pageIndex != -1;
    };
    connect(canvas, &ICanvasControl::onAddShape, this,
            [this, onPage](const QString &, const CanvasProtocolPtr &record) {
                if (onPage())
                    m_manager->addShape(record, &m_page);
            });
    connect(canvas, &ICanvasControl::onReady, this, &CanvasController::init);
    if (m_side != Side::Teacher)
        return;
    connect(canvas, &ICanvasControl::onAddDrawPoint, this,
            [this, onPage](const QString &, const CanvasProtocolPtr &record) {
                if (onPage())
                    m_manager->addDrawPoint(record, &m_page);
            });
    connect(canvas, &ICanvasControl::onHandleShape, this,
            [this, onPage](const QString &, const CanvasProtocolPtr &record) {
                if (onPage())
                    m_manager->handleShape(record, &m_page);
            });
    connect(canvas, &ICanvasControl::onEraseShape, this,
            [this, onPage](const QString &, const CanvasProtocolPtr &record) {
                if (onPage())
                    m_manager->eraseShape(record, &m_page);
            });
    connect(canvas, &ICanvasControl::onClearBoard, this, [this, onPage](const QString &) {
        if (onPage())
            m_manager->clearBoard(m_page.pageIndex);
    });
    connect(canvas, &ICanvasControl::sigCanUndo, this, &CanvasController::sigCanUndo);
}

void CanvasController::init()
{
    if (!m_manager)
        return;
    LOG(INFO) << "init " << m_prefix.toStdString() << " canvas controller";
    ICanvasManager *manager = m_manager;
    connect(manager, &ICanvasManager::onAddShapeData, this, &CanvasController::onRestoreCanvasData,
            Qt::UniqueConnection);
    connect(manager, &ICanvasManager::onRestoreCanvasData, this,
            &CanvasController::onRestoreCanvasData, Qt::UniqueConnection);
    if (m_side == Side::Student) {
        connect(manager, &ICanvasManager::onAddPenData, this, &CanvasController::onAddPenData,
                Qt::UniqueConnection);
        connect(manager, &ICanvasManager::onHandleShapeData, this,
                &CanvasController::onHandleShapeData, Qt::UniqueConnection);
        connect(manager, &ICanvasManager::onClearBoard, this,
                &CanvasController::onTeacherClearBoard, Qt::UniqueConnection);
    }
    startSync();
}

void CanvasController::loadPage(int pageIndex, int resourceId)
{
    if (pageIndex == m_page.pageIndex) {
        LOG(WARNING) << "load " << m_prefix.toStdString() << " page:stop repeat page" << pageIndex;
        return;
    }
    LOG(INFO) << "load " << m_prefix.toStdString() << " page:" << pageIndex;
    if (m_view) {
        m_view->setCanvasId(QStringLiteral("%1.id.%2").arg(m_prefix).arg(pageIndex));
        control()->clearBoard(false);
        emit sigCanUndo(false);
    }
    m_page.pageIndex = pageIndex;
    m_page.resourceId = resourceId;
}

void CanvasController::setShapeType(int type)
{
    if (m_view)
        m_view->setShapeType(type);
}

void CanvasController::setPenColor(const QColor &color)
{
    if (m_view)
        m_view->setPenColor(color);
}

void CanvasController::setPenWidth(const int &width)
{
    if (m_view)
        m_view->setPenWidth(width);
}

void CanvasController::setPenStyle(const int &style)
{
    if (m_view)
        m_view->setPenStyle(style);
}

void CanvasController::setTextColor(const QColor &color)
{
    if (m_view)
        m_view->setTextColor(color);
}

void CanvasController::setTextSize(int size)
{
    if (m_view)
        m_view->setTextSize(size);
}

void CanvasController::undo()
{
    if (ICanvasControl *canvas = control())
        canvas->undo();
}

bool CanvasController::canUndo()
{
    ICanvasControl *canvas = control();
    return canvas && canvas->canUndo();
}

void CanvasController::addImage(const QString &localPath, const QString &url)
{
    if (ICanvasControl *canvas = control())
        canvas->addImage(localPath, url);
}

void CanvasController::clearBoard()
{
    if (ICanvasControl *canvas = control())
        canvas->clearBoard(true);
}

bool CanvasController::isOnPage(const IndexCanvasProtocolAlt &page) const
{
    return m_page.pageIndex != -1 && page.pageIndex == m_page.pageIndex;
}

void CanvasController::onAddPenData(const StringArray &records)
{
    if (!m_view || m_side == Side::Teacher || records.empty())
        return;
    // Strokes of others are drawn in their own colour and width; the member's own pen is
    // given back afterwards.
    OwnPenKeeper ownPen(m_view);
    int largest = 0;
    for (const std::string &text : records) {
        IndexCanvasProtocolAlt page;
        const CanvasProtocolPtr record = CanvasProtocolBuilder::parseCanvasProtocol(text, &page);
        if (!record || record->mark || !isOnPage(page))
            continue;
        largest = std::max(largest, record->id);
        replayPoints(record);
    }
    noteShapeId(m_view->objectName(), largest);
}

void CanvasController::replayPoints(const CanvasProtocolPtr &record)
{
    ICanvasControl *canvas = control();
    const int pen = static_cast<int>(ShapeType::Pen);
    m_view->setPenColor(record->color);
    for (const PointData &point : record->points) {
        const QPointF pagePoint(point.x, point.y);
        m_view->setPenWidth(std::max(1, qRound(point.width)));
        switch (point.state) {
        case PointData::Begin:
            canvas->beginDrawPoint(m_prefix, 1, pen, record->id, pagePoint, point.width, false);
            break;
        case PointData::Move:
            canvas->moveDrawPoint(m_prefix, 1, pagePoint, point.width, false);
            break;
        case PointData::End:
            canvas->endDrawPoint(m_prefix, 1, pen, pagePoint, point.width, false);
            break;
        }
    }
}

void CanvasController::applyShape(const CanvasProtocolPtr &record)
{
    ICanvasControl *canvas = control();
    if (record->mark)
        canvas->eraseShape(m_prefix, record->id, false, false);
    else
        canvas->handleShape(m_prefix, 1, record);
}

void CanvasController::onHandleShapeData(const StringMap &records)
{
    if (!m_view || m_side == Side::Teacher)
        return;
    for (const auto &entry : records) {
        IndexCanvasProtocolAlt page;
        const CanvasProtocolPtr record
            = CanvasProtocolBuilder::parseCanvasProtocol(entry.second, &page);
        // An erase among the changes is applied like the rest: it does not end the batch.
        if (record && isOnPage(page))
            applyShape(record);
    }
}

void CanvasController::onRestoreCanvasData(const StringMap &records)
{
    if (!m_view || records.empty())
        return;
    LOG(INFO) << "start restore " << m_prefix.toStdString() << " board data:" << records.size();
    int largest = 0;
    for (const auto &entry : records) {
        IndexCanvasProtocolAlt page;
        const CanvasProtocolPtr record
            = CanvasProtocolBuilder::parseCanvasProtocol(entry.second, &page);
        if (!record || !isOnPage(page))
            continue;
        largest = std::max(largest, record->id);
        applyShape(record);
    }
    noteShapeId(m_view->objectName(), largest);
}

void CanvasController::onTeacherClearBoard(int pageIndex)
{
    if (m_view && m_side == Side::Student && pageIndex == m_page.pageIndex)
        control()->clearBoard(false);
}
