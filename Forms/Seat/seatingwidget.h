#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QBoxLayout;
class QDrag;
class QPushButton;
class QScrollArea;
class UserWidget;

// The seat column beside the board: the seat tiles the seat manager hands over, the
// teacher's first and the own one next, in a scroll area.  For the teacher a tile dragged
// out of it goes on stage, a stage tile dropped on it comes off the stage, and a button
// over it seats the next students in turn while more students are online than seats.
class SeatingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SeatingWidget(QWidget *parent = nullptr);

    virtual void insertUser(UserWidget *tile);
    virtual void addUser(UserWidget *tile);
    virtual void initUi();
    // A tile's size in 96-dpi pixels.
    virtual int seatWidth() const { return 200; }
    virtual int seatHeight() const { return 150; }
    virtual void placePollingButton();

    QSize sizeHint() const override;
    // The widget the tiles stand in.  A tile made as its child is styled once, as it is
    // shown, instead of again when the row takes it in.
    QWidget *tileParent();
    // The tiles in their order.
    QList<UserWidget *> tiles() const;
    // Among the tiles from the second on, the first student's that is not on stage and
    // whose microphone is not open; empty when there is none.
    QString firstPollableUserId() const;
    // The rotation button shows while the cursor is over the row, more students are online
    // than seats and the automatic rotation is off; it waits 5 s after each click.
    void refreshPollingButton();

signals:
    // A tile is being dragged out of the seats (true) or the drag ended (false).
    void sigDragToBoard(bool draging);
    // A stage tile was dragged back onto the seats.
    void sigDragToSeatSuccess(const QString &userId);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    enum class Shape {
        Column,
        Row,
    };
    // The shared part of initUi: the scroll area, its tile box and the teacher's button.
    void buildRow(Shape shape);

    QScrollArea *m_videoArea = nullptr;
    QBoxLayout *m_tileBox = nullptr;
    QPushButton *m_pollingButton = nullptr;

private:
    void place(UserWidget *tile, int index);
    void startDrag(UserWidget *tile);
    void cancelDrag(const QString &userId);
    void onPollingClicked();

    QDrag *m_drag = nullptr;
    QString m_dragUserId;
};
