#include "Canvas/canvaslist.h"

#include "Canvas/canvasscene.h"
#include "Canvas/canvasview.h"

#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <glog/logging.h>

#include <algorithm>

namespace {

const int DefaultSpacing = 8;

} // namespace

CanvasList::CanvasList(QWidget *parent)
    : QScrollArea(parent)
{
    m_content = new QWidget;
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(DefaultSpacing);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setStyleSheet(QStringLiteral("padding:0px;border:0px;"));
    setWidget(m_content);
    // The list's own half is the context: nothing reaches it once it is going away.
    QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged,
                     static_cast<ICanvasControl *>(this), [this](int value) { onScrolled(value); });
}

CanvasList::~CanvasList()
{
    // The canvases go first, while the whole list is still there to hear from them; the
    // scroll bar, which outlives the content, is no longer heard.
    QObject::disconnect(verticalScrollBar(), nullptr, static_cast<ICanvasControl *>(this), nullptr);
    m_canvases.clear();
    delete takeWidget();
}

int CanvasList::spacing() const
{
    return m_layout->spacing();
}

void CanvasList::addCanvas(const QString &canvasId, int index)
{
    if (m_canvases.contains(canvasId))
        return;
    // Out of range means the end of the list.
    const int count = m_layout->count();
    if (index < 0 || index > count)
        index = count;
    // A canvas inserted at or above the one in view pushes it down: the next layout
    // scrolls by one canvas so that it stays in view.
    if (CanvasView *current = currentCanvas()) {
        if (index <= m_layout->indexOf(current))
            m_scrollAfterResize = true;
    }
    m_content->setStyleSheet(QString());
    auto *view = new CanvasView(this, canvasId);
    m_layout->insertWidget(index, view);
    view->setCanvasId(canvasId);
    view->setShapeType(m_tool);
    view->setPenColor(m_penColor);
    view->setPenWidth(m_penWidth);
    view->setTextColor(m_textColor);
    view->setTextSize(m_textSize);
    m_canvases.insert(canvasId, view);
    connectCanvas(view);
    // A canvas takes its page from the first size it is shown at, and the layout shows
    // it (and lays out the canvases shown so far) before the relayout below has run: it
    // gets its page size now, for the width there is.
    if (viewport()->width() > 0)
        sizeContent(viewport()->width());

    // Resizing through 0 x 0 makes the resize rule lay the new canvas out at once, after
    // the caller has finished adding.
    const QSize size = this->size();
    m_pendingRelayout = [this, size] {
        resize(0, 0);
        resize(size);
    };
    m_timerIds.insert(QScrollArea::startTimer(0, Qt::CoarseTimer));
}

void CanvasList::connectCanvas(CanvasView *view)
{
    ICanvasControl *canvas = view->canvasControl();
    auto *list = static_cast<ICanvasControl *>(this);
    QObject::connect(canvas, &ICanvasControl::onSetCursor, list, &ICanvasControl::onSetCursor);
    QObject::connect(canvas, &ICanvasControl::onAddDrawPoint, list,
                     &ICanvasControl::onAddDrawPoint);
    QObject::connect(canvas, &ICanvasControl::onAddShape, list, &ICanvasControl::onAddShape);
    QObject::connect(canvas, &ICanvasControl::onHandleShape, list, &ICanvasControl::onHandleShape);
    QObject::connect(canvas, &ICanvasControl::onEraseShape, list, &ICanvasControl::onEraseShape);
    QObject::connect(canvas, &ICanvasControl::onScoreQuestion, list,
                     &ICanvasControl::onScoreQuestion);
    QObject::connect(canvas, &ICanvasControl::sigCanUndo, list, &ICanvasControl::sigCanUndo);
    QObject::connect(
        canvas, &ICanvasControl::onSetCursorPos, list,
        [this](QGraphicsView *from, QPointF point) { onCanvasCursorPos(from, point); });
    QObject::connect(canvas, &ICanvasControl::onClearBoard, list,
                     [this](const QString &canvasId) { onCanvasCleared(canvasId); });
    QObject::connect(canvas, &ICanvasControl::onReady, list,
                     [this](const QString &canvasId) { onCanvasReady(canvasId); });
    // What can be undone follows the canvas in view.
    QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, list, [this] {
        if (ICanvasControl *current = currentControl())
            emit sigCanUndo(current->canUndo());
    });
}

void CanvasList::onCanvasCursorPos(QGraphicsView *view, const QPointF &point)
{
    if (!m_tutoring || !view || m_canvasHeight <= 0)
        return;
    // The student's screen shows the list as one long page of 1754 units per canvas, the
    // unit of the scroll offsets.  The canvas reports its point in page units already.
    emit onSetCursorPos(nullptr,
                        QPointF(point.x(), point.y() + view->y() * PageHeight / m_canvasHeight));
    if (m_showOnReport) {
        m_showOnReport = false;
        emit onShowCursor(true);
    }
}

void CanvasList::onCanvasCleared(const QString &canvasId)
{
    emit onClearBoard(canvasId);
    if (!anyCanvasHasItems())
        emit onClearAllBoard();
}

void CanvasList::onCanvasReady(const QString &canvasId)
{
    if (m_readyIds.contains(canvasId))
        return;
    m_readyIds.insert(canvasId);
    emit onReady(canvasId);
}

void CanvasList::onScrolled(int value)
{
    if (m_tutoring && m_canvasHeight > 0)
        emit onSetScrollOffset(value * PageHeight / m_canvasHeight);
}

bool CanvasList::anyCanvasHasItems() const
{
    return std::any_of(m_canvases.cbegin(), m_canvases.cend(), [](CanvasView *view) {
        return !view->canvasScene()->shapeItems().isEmpty();
    });
}

CanvasView *CanvasList::currentCanvas() const
{
    if (m_canvasHeight == 0 || m_canvases.isEmpty())
        return nullptr;
    const int index = (verticalScrollBar()->value() + height() / 2) / (spacing() + m_canvasHeight);
    QLayoutItem *item = m_layout->itemAt(index);
    return item ? qobject_cast<CanvasView *>(item->widget()) : nullptr;
}

double CanvasList::canvasOffset(const QString &canvasId, const QPointF &point) const
{
    CanvasView *view = m_canvases.value(canvasId);
    if (!view)
        return 0;
    const int index = m_layout->indexOf(view);
    const double offset = m_canvasHeight * point.y() / PageHeight
        + static_cast<double>(index) * (spacing() + m_canvasHeight) - height() / 2;
    return std::max(0.0, offset);
}

void CanvasList::scrollToPagePosition(double y)
{
    verticalScrollBar()->setValue(static_cast<int>(m_canvasHeight * y / PageHeight));
}

void CanvasList::scrollTo(double value)
{
    verticalScrollBar()->setValue(static_cast<int>(value));
}

void CanvasList::setBackImage(const QString &canvasId, const QPixmap &pixmap)
{
    CanvasView *view = m_canvases.value(canvasId);
    if (!view) {
        LOG(WARNING) << "no canvas view:" << canvasId.toStdString();
        return;
    }
    LOG(INFO) << "setBackImage:" << canvasId.toStdString();
    view->setBackImage(pixmap);
}

void CanvasList::setContentStyleSheet(const QString &styleSheet)
{
    if (m_canvases.isEmpty())
        m_content->setStyleSheet(styleSheet);
}

void CanvasList::setShapeType(int type)
{
    m_tool = type;
    for (CanvasView *view : qAsConst(m_canvases))
        view->setShapeType(type);
}

void CanvasList::setPenColor(const QColor &color)
{
    m_penColor = color;
    for (CanvasView *view : qAsConst(m_canvases))
        view->setPenColor(color);
}

void CanvasList::setPenWidth(int width)
{
    m_penWidth = width;
    for (CanvasView *view : qAsConst(m_canvases))
        view->setPenWidth(width);
}

void CanvasList::setPenStyle(int style)
{
    m_penStyle = style;
    for (CanvasView *view : qAsConst(m_canvases))
        view->setPenStyle(style);
}

void CanvasList::setTextColor(const QColor &color)
{
    m_textColor = color;
    for (CanvasView *view : qAsConst(m_canvases))
        view->setTextColor(color);
}

void CanvasList::setTextSize(int size)
{
    m_textSize = size;
    for (CanvasView *view : qAsConst(m_canvases))
        view->setTextSize(size);
}

ICanvasControl *CanvasList::controlOf(const QString &canvasId) const
{
    CanvasView *view = m_canvases.value(canvasId);
    return view ? view->canvasControl() : nullptr;
}

ICanvasControl *CanvasList::currentControl() const
{
    CanvasView *view = currentCanvas();
    return view ? view->canvasControl() : nullptr;
}

int CanvasList::shapeType()
{
    ICanvasControl *current = currentControl();
    return current ? current->shapeType() : ShapeType::Pen;
}

void CanvasList::undo()
{
    if (ICanvasControl *current = currentControl())
        current->undo();
}

bool CanvasList::canUndo()
{
    ICanvasControl *current = currentControl();
    return current && current->canUndo();
}

void CanvasList::clearBoard(bool notify)
{
    if (ICanvasControl *current = currentControl())
        current->clearBoard(notify);
}

void CanvasList::eraseShape(const QString &canvasId, int id, bool notify, bool undoable)
{
    if (ICanvasControl *canvas = controlOf(canvasId))
        canvas->eraseShape(canvasId, id, notify, undoable);
}

void CanvasList::addImage(const QString &localPath, const QString &url)
{
    if (ICanvasControl *current = currentControl())
        current->addImage(localPath, url);
}

void CanvasList::addShape(const QString &canvasId, int role, const CanvasProtocolPtr &protocol)
{
    if (ICanvasControl *canvas = controlOf(canvasId))
        canvas->addShape(canvasId, role, protocol);
}

void CanvasList::handleShape(const QString &canvasId, int role, const CanvasProtocolPtr &protocol)
{
    if (ICanvasControl *canvas = controlOf(canvasId))
        canvas->handleShape(canvasId, role, protocol);
}

void CanvasList::addAnswerArea(const QString &canvasId, int questionId, int score,
                               const QRectF &pageRect)
{
    if (ICanvasControl *canvas = controlOf(canvasId))
        canvas->addAnswerArea(canvasId, questionId, score, pageRect);
}

void CanvasList::setQuestionScore(const QString &canvasId, int questionId, int score)
{
    if (ICanvasControl *canvas = controlOf(canvasId))
        canvas->setQuestionScore(canvasId, questionId, score);
}

void CanvasList::beginDrawPoint(const QString &canvasId, int role, int type, int id,
                                const QPointF &pagePoint, double width, bool emitRecords)
{
    if (ICanvasControl *canvas = controlOf(canvasId))
        canvas->beginDrawPoint(canvasId, role, type, id, pagePoint, width, emitRecords);
}

void CanvasList::moveDrawPoint(const QString &canvasId, int role, const QPointF &pagePoint,
                               double width, bool emitRecords)
{
    if (ICanvasControl *canvas = controlOf(canvasId))
        canvas->moveDrawPoint(canvasId, role, pagePoint, width, emitRecords);
}

void CanvasList::endDrawPoint(const QString &canvasId, int role, int type, const QPointF &pagePoint,
                              double width, bool emitRecords)
{
    if (ICanvasControl *canvas = controlOf(canvasId))
        canvas->endDrawPoint(canvasId, role, type, pagePoint, width, emitRecords);
}

void CanvasList::sizeContent(int width)
{
    m_canvasHeight = static_cast<int>(width * PageHeight / PageWidth);
    const int gap = static_cast<int>(width * 8.0 / PageWidth);
    m_layout->setSpacing(gap);
    // Fixed, so that however many canvases the layout has shown yet, none is squeezed
    // into (or stretched over) the room of the others.
    for (CanvasView *view : qAsConst(m_canvases))
        view->setFixedSize(width, m_canvasHeight);
    const int count = m_canvases.size();
    m_content->setFixedSize(width, count * m_canvasHeight + (count - 1) * gap);
}

// The scroll area calls this for the viewport's resizes: the canvases fill the width left
// beside the scroll bar.
void CanvasList::resizeEvent(QResizeEvent *event)
{
    const QSize size = event->size();
    if (size.width() == 0 && size.height() == 0)
        return;
    if (m_canvases.isEmpty()) {
        QScrollArea::resizeEvent(event);
        return;
    }
    sizeContent(size.width());
    QScrollArea::resizeEvent(event);
    if (m_scrollAfterResize) {
        QScrollBar *bar = verticalScrollBar();
        bar->setValue(bar->value() + spacing() + m_canvasHeight);
        m_scrollAfterResize = false;
    }
}

void CanvasList::timerEvent(QTimerEvent *event)
{
    const auto it = m_timerIds.find(event->timerId());
    if (it == m_timerIds.end()) {
        QScrollArea::timerEvent(event);
        return;
    }
    if (m_pendingRelayout) {
        const std::function<void()> relayout = std::move(m_pendingRelayout);
        m_pendingRelayout = nullptr;
        relayout();
    }
    QScrollArea::killTimer(event->timerId());
    m_timerIds.erase(event->timerId());
}

void CanvasList::enterEvent(QEvent *event)
{
    QScrollArea::enterEvent(event);
    // The cursor shows with the first place a canvas reports after this, as on a single
    // canvas.
    if (m_tutoring)
        m_showOnReport = true;
}

void CanvasList::leaveEvent(QEvent *event)
{
    QScrollArea::leaveEvent(event);
    m_showOnReport = false;
    if (m_tutoring)
        emit onShowCursor(false);
}
