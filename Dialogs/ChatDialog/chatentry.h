#pragma once

#include <QWidget>

// Least form of the student's floating chat button: its picture only, no chat behind it.
class ChatEntry : public QWidget
{
    Q_OBJECT
public:
    explicit ChatEntry(QWidget *parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
