#pragma once

#include <QWidget>

// The placeholder a seat shows while its member is on stage: a dashed frame with the
// stage icon and "already on stage".
class UserBgWidget : public QWidget
{
    Q_OBJECT
public:
    explicit UserBgWidget(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
