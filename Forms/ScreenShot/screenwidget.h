#pragma once

#include <QPainterPath>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QVector>
#include <QWidget>

class ControlWidget;

// The region screenshot tool: a frozen picture of every screen, dimmed, over the whole
// virtual desktop; the user drags out a selection, resizes it by its corners and edges,
// moves it, and finishes (the part goes to the clipboard and to sigSnapPixmap) or
// cancels.
class ScreenWidget : public QWidget
{
    Q_OBJECT
public:
    // The hit-test areas of a point: the four corner handles, the four edges, the inside
    // and anywhere else.
    enum Area {
        TopRight = 0,
        TopLeft = 1,
        BottomLeft = 2,
        BottomRight = 3,
        LeftEdge = 4,
        TopEdge = 5,
        RightEdge = 6,
        BottomEdge = 7,
        Inside = 8,
        Outside = 9,
    };

    explicit ScreenWidget(QWidget *parent = nullptr);

    QRect selection() const;
    QPoint origin() const { return m_origin; }
    int hitTest(const QPoint &point) const;

signals:
    void sigSnapPixmap(const QPixmap &pixmap);
    void sigExit();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Ends the tool with the selected part of the picture.
    void finishShot();
    // Ends the tool without a result.
    void cancelShot();
    QPixmap grabAllScreens();
    void resetSelection();
    void setSelection(const QPoint &a, const QPoint &b);
    void updateHandles();
    void placeControlBar();
    void paintSizeLabel(QPainter &painter);

    int m_controlBarX = 0;
    int m_controlBarY = 0;
    QPixmap m_desktopPixmap;
    QPoint m_pressPoint;
    QPoint m_currentPoint;
    QPoint m_lastMovePoint;
    bool m_finished = false;
    QPoint m_topLeft;
    QPoint m_bottomRight;
    QPoint m_committedTopLeft;
    QPoint m_committedBottomRight;
    QPainterPath m_windowPath;
    bool m_noSelectionYet = true;
    bool m_selecting = true;
    QVector<QRectF> m_handleRects;
    QRectF m_selectionRect;
    int m_pressArea = Outside;
    ControlWidget *m_controlBar = nullptr;
    bool m_pressInside = false;
    QRect m_desktopRect;
    QPoint m_origin;
};
