#pragma once

#include <QWidget>

// The student's round chat button floating over the classroom window, with a badge of
// unread messages.  Least form until the chat issue replaces it.
class ChatEntry : public QWidget
{
    Q_OBJECT
public:
    explicit ChatEntry(QWidget *parent);

    void setUnreadCount(int count);
    int unreadCount() const { return m_unread; }
    QSize sizeHint() const override;

signals:
    void sigClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_unread = 0;
};
