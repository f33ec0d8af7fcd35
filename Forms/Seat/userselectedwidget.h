#pragma once

#include <QColor>
#include <QWidget>

// The outline around a tile whose member raised a hand.
class UserSelectedWidget : public QWidget
{
    Q_OBJECT
public:
    UserSelectedWidget(QWidget *parent, const QColor &color, int penWidth);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    int m_penWidth = 1;
};
