#pragma once

#include <QGraphicsView>
#include <QString>

class CanvasScene;
class ICanvasControl;
class QScrollBar;

// Shows one board page.  With automatic resizing every canvas of the process shares the
// first canvas's scene width and scales it to its own width, so a page unit has the same
// length on every canvas.
class CanvasView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit CanvasView(QWidget *parent = nullptr, const QString &canvasId = QString());
    ~CanvasView() override;

    ICanvasControl *canvasControl() const;
    CanvasScene *canvasScene() const { return m_scene; }
    void setCanvasId(const QString &canvasId);

    void setShapeType(int type);
    void setPenColor(const QColor &color);
    void setPenWidth(int width);
    void setPenStyle(int style);
    void setTextColor(const QColor &color);
    void setTextSize(int size);

    void setAutoResize(bool autoResize) { m_autoResize = autoResize; }
    bool autoResize() const { return m_autoResize; }
    void setCanvasRect(const QRect &rect);
    void setBackImage(const QPixmap &pixmap);

    void setRemoteCursor(const QString &name);
    void setRemoteCursorPos(double x, double y);
    void setRemoteCursorVisible(bool visible);

    int baseWidth() const { return m_baseWidth; }
    double viewScale() const { return m_scale; }
    bool isMouseTransparent() const { return m_mouseTransparent; }
    QScrollBar *overlayScrollBar() const { return m_overlayScrollBar; }

    // Pen authority of a student: whether the student may draw, and the author offset of
    // the student's shape ids.
    void onChangePenAuth(bool authorised, int index);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void buildOverlayScrollBar();
    // Runs the resize rule again for the view's present size.
    void refit();
    void reportPointer(const QPoint &pos);
    // Ends the gesture of a button still held, as if it were let go where the pointer was
    // last seen on the board.
    void letGoHeldButton();

    CanvasScene *m_scene = nullptr;
    bool m_autoResize = true;
    int m_baseWidth = 0;
    double m_scale = 1.0;
    bool m_resizing = false;
    unsigned int m_lastCursorReportMs = 0;
    // The pointer came in: the next move reports where it is and shows the cursor.
    bool m_showOnMove = false;
    bool m_mouseTransparent = false;
    // The button pressed on the board and not yet let go, and where the pointer was last
    // seen meanwhile (viewport coordinates).
    Qt::MouseButton m_heldButton = Qt::NoButton;
    QPoint m_heldAt;
    QScrollBar *m_overlayScrollBar = nullptr;
};
