#include "Canvas/canvasview.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/canvasresource.h"
#include "Canvas/canvasroom.h"
#include "Canvas/canvasscene.h"

#include "app/Controls/dpiutil.h"
#include "roomcore/memberrole.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QThread>

#include <glog/logging.h>

namespace {

const char *const OverlayScrollBarStyle
    = "QScrollBar:vertical{background:transparent;padding:0px;}"
      "QScrollBar::handle:vertical{background:rgba(0,0,0,15%);min-height:120px;border-radius:5px;}"
      "QScrollBar::handle:vertical:hover,QScrollBar::handle:vertical:pressed{background:rgba(0,0,"
      "0,30%);}"
      "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}"
      "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{background:none;}";
const unsigned int CursorReportIntervalMs = 20;

std::string text(const QString &value)
{
    return value.toStdString();
}

} // namespace

CanvasView::CanvasView(QWidget *parent, const QString &canvasId)
    : QGraphicsView(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHint(QPainter::Antialiasing);
    // Only what changed is repainted, for every tool and role: the finished page is a
    // copied layer (CanvasScene), so a small repaint costs the same on a full page.
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setStyleSheet(QStringLiteral("background: transparent;"));
    // Laid over the page: a frame would shift every pointer position by its width.
    setFrameShape(QFrame::NoFrame);
    // The page's origin is the view's top-left corner on every member's board, whatever
    // the shape of the view: a centred scene would move the page by half the difference.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const bool teacher = CanvasRoom::isTeacher();
    // Students draw only while they hold the pen.
    if (!teacher)
        setAttribute(Qt::WA_TransparentForMouseEvents);
    m_scene = new CanvasScene;
    setScene(m_scene);
    m_scene->setPenColor(QColor::fromRgba(0xFFFD5722));
    m_scene->setPenWidth(8);
    m_scene->setTextColor(QColor::fromRgba(0xFFFD5722));
    m_scene->setTextSize(40);
    setCanvasId(canvasId);
    m_mouseTransparent = false;
    if (teacher)
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setDragMode(QGraphicsView::NoDrag);
    viewport()->unsetCursor();
    viewport()->setCursor(CanvasResource::instance()->penCursor());
    m_scene->setShapeType(ShapeType::Pen);
    buildOverlayScrollBar();
    // Laid out before the classroom window was: the canvas takes its size once it is.
    connect(CanvasConfig::instance(), &CanvasConfig::sigLayoutReady, this, [this]() {
        if (m_autoResize && m_baseWidth == 0 && isVisible())
            refit();
    });
}

CanvasView::~CanvasView()
{
    setScene(nullptr);
    delete m_scene;
}

ICanvasControl *CanvasView::canvasControl() const
{
    return m_scene;
}

void CanvasView::setCanvasId(const QString &canvasId)
{
    const QString name = canvasId.isEmpty() ? QStringLiteral("board") : canvasId;
    setObjectName(name);
    m_scene->setCanvasId(name);
}

void CanvasView::buildOverlayScrollBar()
{
    m_overlayScrollBar = new QScrollBar(Qt::Vertical, this);
    m_overlayScrollBar->setStyleSheet(scaleStyleSheet(QString::fromLatin1(OverlayScrollBarStyle)));
    m_overlayScrollBar->hide();
    QScrollBar *own = verticalScrollBar();
    connect(own, &QScrollBar::valueChanged, m_overlayScrollBar, &QScrollBar::setValue);
    connect(own, &QScrollBar::rangeChanged, this, [this](int min, int max) {
        m_overlayScrollBar->setRange(min, max);
        if (max > 0)
            m_overlayScrollBar->show();
    });
    connect(m_overlayScrollBar, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
    if (CanvasRoom::isTeacher()) {
        connect(own, &QScrollBar::valueChanged, this, [this](int value) {
            const int maximum = verticalScrollBar()->maximum();
            if (!m_resizing && maximum > 0 && m_scene)
                emit m_scene->onSetScrollOffset(value * CanvasScene::PageWidth / maximum);
        });
        m_scene->setPenAuthority(true);
    } else {
        CanvasRoom::connectPenAuth(
            this, [this](bool authorised, int index) { onChangePenAuth(authorised, index); });
    }
}

void CanvasView::onChangePenAuth(bool authorised, int index)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, !authorised);
    if (authorised)
        m_scene->setIdOffset(index);
    else if (MemberRole::isStudent(CanvasRoom::localRole()))
        m_scene->clearSelection();
    m_scene->setPenAuthority(authorised);
    // The tool settings first: a student's pen on the page takes its width from them.
    CanvasConfig::instance()->setPenWidth(4);
    m_scene->setPenWidth(4);
}

void CanvasView::setShapeType(int type)
{
    const bool teacher = CanvasRoom::isTeacher();
    m_mouseTransparent = type == ShapeType::Mouse;
    // The page under a mouse pass-through canvas takes the clicks.
    if (teacher)
        setAttribute(Qt::WA_TransparentForMouseEvents, m_mouseTransparent);
    const CanvasResource *resource = CanvasResource::instance();
    if (type == ShapeType::Select) {
        setDragMode(QGraphicsView::RubberBandDrag);
        viewport()->unsetCursor();
        viewport()->setCursor(resource->boardCursor());
    } else {
        setDragMode(QGraphicsView::NoDrag);
        viewport()->unsetCursor();
        switch (type) {
        case ShapeType::Mouse:
            viewport()->setCursor(resource->boardCursor());
            break;
        case ShapeType::Eraser:
            viewport()->setCursor(resource->eraserCursor());
            break;
        case ShapeType::Pen:
            viewport()->setCursor(resource->penCursor());
            break;
        case ShapeType::Text:
            viewport()->setCursor(Qt::IBeamCursor);
            break;
        default:
            viewport()->setCursor(Qt::ArrowCursor);
            break;
        }
    }
    m_scene->setShapeType(type);
}

void CanvasView::setPenColor(const QColor &color)
{
    m_scene->setPenColor(color);
}

void CanvasView::setPenWidth(int width)
{
    m_scene->setPenWidth(width);
}

void CanvasView::setPenStyle(int style)
{
    m_scene->setPenStyle(style);
}

void CanvasView::setTextColor(const QColor &color)
{
    m_scene->setTextColor(color);
}

void CanvasView::setTextSize(int size)
{
    m_scene->setTextSize(size);
}

void CanvasView::setCanvasRect(const QRect &rect)
{
    m_scene->setSceneSize(static_cast<int>(rect.width() / m_scale),
                          static_cast<int>(rect.height() / m_scale));
}

void CanvasView::setBackImage(const QPixmap &pixmap)
{
    if (pixmap.isNull()) {
        LOG(INFO) << "setBackImage Error, Image NULL for " << text(objectName())
                  << ", threadId: " << QThread::currentThreadId();
        return;
    }
    // The live layers keep the view's pixel size whatever the picture's size.
    m_scene->setBackground(pixmap.copy());
}

void CanvasView::setRemoteCursor(const QString &name)
{
    m_scene->setRemoteCursor(name);
}

void CanvasView::setRemoteCursorPos(double x, double y)
{
    m_scene->setRemoteCursorPos(x, y);
}

void CanvasView::setRemoteCursorVisible(bool visible)
{
    m_scene->setRemoteCursorVisible(visible);
}

void CanvasView::resizeEvent(QResizeEvent *event)
{
    const int width = event->size().width();
    const int height = event->size().height();
    if (!m_autoResize) {
        QGraphicsView::resizeEvent(event);
        m_scene->setSceneSize(width, height);
        m_overlayScrollBar->hide();
        return;
    }
    if (width <= 100 || height <= 100 || !isVisible())
        return;
    CanvasConfig *config = CanvasConfig::instance();
    if (m_baseWidth == 0 && config->layoutReady()) {
        if (config->baseWidth() == 0) {
            m_baseWidth = width;
            const QSizeF aspect = CanvasRoom::boardAspect();
            const int sceneHeight = static_cast<int>(width / aspect.width() * aspect.height());
            LOG(INFO) << "canvas resize:" << text(objectName()) << "." << width << "," << height;
            m_scene->setSceneSize(width, sceneHeight);
            config->setBaseWidth(width);
        } else {
            m_baseWidth = config->baseWidth();
            const int sceneHeight
                = static_cast<int>(static_cast<double>(m_baseWidth) * height / width);
            LOG(INFO) << "canvas resize2:" << text(objectName()) << "." << width << "," << height
                      << "." << m_baseWidth << "," << sceneHeight;
            m_scene->setSceneSize(m_baseWidth, sceneHeight);
        }
    }
    m_resizing = true;
    QGraphicsView::resizeEvent(event);
    if (m_baseWidth != 0) {
        const double scale = static_cast<double>(width) / m_baseWidth;
        setTransform(QTransform::fromScale(scale, scale));
        LOG(INFO) << "canvas scale:" << text(objectName()) << "," << scale;
        m_scale = scale;
        m_scene->resizeLayers(width, height);
        m_resizing = false;
    }
    if (m_scene->shapeType() == ShapeType::Eraser)
        setShapeType(ShapeType::Eraser);
    const double factor = DpiUtil::factor() > 0 ? DpiUtil::factor() : 1.0;
    m_overlayScrollBar->setGeometry(static_cast<int>(this->width() - 10 * factor), 0,
                                    static_cast<int>(10 * factor), this->height());
    if (m_overlayScrollBar->maximum() <= 0)
        m_overlayScrollBar->hide();
}

void CanvasView::showEvent(QShowEvent *event)
{
    QGraphicsView::showEvent(event);
    // A canvas sized while it was hidden dropped that size (a page added to a list on the
    // screen is sized before it shows): it takes its size as it shows.
    if (m_autoResize && m_baseWidth == 0)
        refit();
}

void CanvasView::refit()
{
    QResizeEvent event(size(), size());
    resizeEvent(&event);
}

void CanvasView::reportPointer(const QPoint &pos)
{
    // The pointer in page units, as the strokes drawn under it.
    emit m_scene->onSetCursorPos(this, m_scene->toPagePoint(mapToScene(pos)));
}

bool CanvasView::event(QEvent *event)
{
    // A modal window that comes while a button is held (the reconnect notice over the board)
    // takes the release for itself: the stroke would stay half drawn, never finished nor
    // sent, and the next one would throw it away.  It ends where it stood instead.
    if (event->type() == QEvent::WindowBlocked)
        letGoHeldButton();
    return QGraphicsView::event(event);
}

void CanvasView::letGoHeldButton()
{
    if (m_heldButton == Qt::NoButton)
        return;
    const Qt::MouseButton button = m_heldButton;
    m_heldButton = Qt::NoButton;
    QMouseEvent release(QEvent::MouseButtonRelease, m_heldAt, viewport()->mapToGlobal(m_heldAt),
                        button, Qt::NoButton, QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(viewport(), &release);
}

void CanvasView::mousePressEvent(QMouseEvent *event)
{
    if (m_heldButton == Qt::NoButton) {
        m_heldButton = event->button();
        m_heldAt = event->pos();
    }
    QGraphicsView::mousePressEvent(event);
}

void CanvasView::mouseMoveEvent(QMouseEvent *event)
{
    const unsigned int timestamp = static_cast<unsigned int>(event->timestamp());
    if (m_showOnMove || timestamp - m_lastCursorReportMs >= CursorReportIntervalMs) {
        reportPointer(event->pos());
        m_lastCursorReportMs = timestamp;
    }
    if (m_showOnMove) {
        m_showOnMove = false;
        emit m_scene->onShowCursor(true);
    }
    if (m_heldButton != Qt::NoButton)
        m_heldAt = event->pos();
    QGraphicsView::mouseMoveEvent(event);
}

void CanvasView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == m_heldButton)
        m_heldButton = Qt::NoButton;
    reportPointer(event->pos());
    QGraphicsView::mouseReleaseEvent(event);
}

void CanvasView::enterEvent(QEvent *event)
{
    QGraphicsView::enterEvent(event);
    // The cursor shows with the first move that says where the pointer is (the move that
    // brought it in): shown now, the others would see it where it last was, or at the
    // page's corner.
    m_showOnMove = true;
}

void CanvasView::leaveEvent(QEvent *event)
{
    QGraphicsView::leaveEvent(event);
    m_showOnMove = false;
    emit m_scene->onShowCursor(false);
}
