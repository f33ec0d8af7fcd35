#pragma once

#include "Canvas/icanvascontrol.h"

#include "roomcore/roomconstants.h"

#include <QColor>
#include <QMap>
#include <QScrollArea>
#include <QSet>
#include <QString>

#include <functional>
#include <set>

class CanvasView;
class QPixmap;
class QVBoxLayout;

// Several practice canvases (one per answer sheet or dot-paper page) stacked as one
// scrolling list.  The list is an ICanvasControl itself: operations that name a canvas id
// go to that canvas, tool operations go to the canvas in the middle of the visible area,
// and the signals of every canvas leave through the list.  Every canvas is as high as a
// paper page: 1754 units for the 1240-unit width.
// Like CanvasScene it declares no signals of its own, which lets it carry both QObject
// bases.
class CanvasList : public QScrollArea, public ICanvasControl
{
public:
    static constexpr double PageWidth = room::pageWidth;
    static constexpr double PageHeight = 1754.0;

    explicit CanvasList(QWidget *parent = nullptr);
    ~CanvasList() override;

    // Inserts a canvas at this position of the list; an id already held is ignored.
    void addCanvas(const QString &canvasId, int index);
    // The canvas in the middle of the visible area, if any.
    CanvasView *currentCanvas() const;
    CanvasView *canvas(const QString &canvasId) const { return m_canvases.value(canvasId); }
    ICanvasControl *canvasControl() { return this; }
    int canvasCount() const { return m_canvases.size(); }
    bool isAllReady() const { return m_readyIds.size() == m_canvases.size(); }
    // The scroll value that brings this page point of the canvas to the middle of the list.
    double canvasOffset(const QString &canvasId, const QPointF &point) const;
    // Scrolls to a page position (1754 units per canvas).
    void scrollToPagePosition(double y);
    void scrollTo(double value);
    void setBackImage(const QString &canvasId, const QPixmap &pixmap);
    // The content's style sheet (its background), while the list holds no canvas yet.
    void setContentStyleSheet(const QString &styleSheet);

    void setShapeType(int type);
    void setPenColor(const QColor &color);
    void setPenWidth(int width);
    void setPenStyle(int style);
    void setTextColor(const QColor &color);
    void setTextSize(int size);

    // While the teacher tutors one student, the pointer and the scroll position are
    // reported for the student's screen.
    void setTutoring(bool tutoring) { m_tutoring = tutoring; }
    bool tutoring() const { return m_tutoring; }

    // ICanvasControl
    int shapeType() override;
    void undo() override;
    bool canUndo() override;
    void clearBoard(bool notify) override;
    void eraseShape(const QString &canvasId, int id, bool notify, bool undoable) override;
    void addImage(const QString &localPath, const QString &url) override;
    void addShape(const QString &canvasId, int role, const CanvasProtocolPtr &protocol) override;
    void handleShape(const QString &canvasId, int role, const CanvasProtocolPtr &protocol) override;
    void addAnswerArea(const QString &canvasId, int questionId, int score,
                       const QRectF &pageRect) override;
    void setQuestionScore(const QString &canvasId, int questionId, int score) override;
    void beginDrawPoint(const QString &canvasId, int role, int type, int id,
                        const QPointF &pagePoint, double width, bool emitRecords) override;
    void moveDrawPoint(const QString &canvasId, int role, const QPointF &pagePoint, double width,
                       bool emitRecords) override;
    void endDrawPoint(const QString &canvasId, int role, int type, const QPointF &pagePoint,
                      double width, bool emitRecords) override;
    bool isReady(const QString &canvasId) override { return m_readyIds.contains(canvasId); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ICanvasControl *controlOf(const QString &canvasId) const;
    ICanvasControl *currentControl() const;
    void connectCanvas(CanvasView *view);
    void onCanvasCursorPos(QGraphicsView *view, const QPointF &point);
    void onCanvasCleared(const QString &canvasId);
    void onCanvasReady(const QString &canvasId);
    void onScrolled(int value);
    bool anyCanvasHasItems() const;
    int spacing() const;
    // Canvas height, spacing and content size for this viewport width.
    void sizeContent(int width);

    std::function<void()> m_pendingRelayout;
    std::set<int> m_timerIds;
    bool m_tutoring = false;
    // The pointer came in: the next place a canvas reports shows the cursor.
    bool m_showOnReport = false;
    int m_canvasHeight = 0;
    bool m_scrollAfterResize = false;
    QMap<QString, CanvasView *> m_canvases;
    QSet<QString> m_readyIds;
    int m_tool = ShapeType::Select;
    QColor m_penColor = QColor::fromRgba(0xFFFD5722);
    int m_penWidth = 8;
    int m_penStyle = 0;
    QColor m_textColor = QColor::fromRgba(0xFFFD5722);
    int m_textSize = 40;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
};
