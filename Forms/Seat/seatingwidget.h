#pragma once

#include <QWidget>

class QVBoxLayout;

// Least form of the seat column: one name per online student, no video tiles.
class SeatingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SeatingWidget(QWidget *parent = nullptr);

    virtual void initUi();
    QSize sizeHint() const override;

signals:
    // A tile is being dragged out of the seats (true) or the drag ended (false).
    void sigDragToBoard(bool draging);

private:
    void refresh();

    QVBoxLayout *m_layout = nullptr;
};
