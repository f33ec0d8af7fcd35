#pragma once

#include <QBoxLayout>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class UserWidget;

// Least form of the seat column: the seat tiles the seat manager hands over, the
// teacher's first, in a column (a row for the seats above the board); no dragging and no
// rotation button.
class SeatingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SeatingWidget(QWidget *parent = nullptr);

    virtual void initUi();
    QSize sizeHint() const override;

    // The teacher's tile goes first, a student's after the others.  The row drops a
    // tile when it emits sigUserRemove.
    void insertUser(UserWidget *tile);
    void addUser(UserWidget *tile);
    QList<UserWidget *> tiles() const;
    // Among the tiles from the second on, the first student's that is not on stage and
    // whose microphone is not open; empty when there is none.
    QString firstPollableUserId() const;
    // The rotation button follows the rotation switch (this form has none).
    void refreshPollingButton();

signals:
    // A tile is being dragged out of the seats (true) or the drag ended (false).
    void sigDragToBoard(bool draging);
    // A stage tile was dragged back onto the seats.
    void sigDragToSeatSuccess(const QString &userId);

protected:
    QBoxLayout::Direction m_direction = QBoxLayout::TopToBottom;

private:
    void place(UserWidget *tile, int index);
    QSize tileSize() const;

    QBoxLayout *m_layout = nullptr;
    QList<QPointer<UserWidget>> m_tiles;
};
