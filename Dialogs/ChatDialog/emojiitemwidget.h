#pragma once

#include <QLabel>

// One cell of the emoji menu.
class EmojiItemWidget : public QLabel
{
    Q_OBJECT
public:
    explicit EmojiItemWidget(const QString &text, QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
