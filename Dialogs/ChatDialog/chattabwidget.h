#pragma once

#include <QWidget>

// The teacher's chat column beside the board when the seats sit above it.  Least form:
// the column with its heading; the messages come with the chat work.
class ChatTabWidget : public QWidget
{
    Q_OBJECT
public:
    ChatTabWidget(QWidget *parent, bool embedded);

    QSize sizeHint() const override;
};
