#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

class ChatTabWidget;
class QLabel;

// The floating chat button: a round icon that shows its new-messages picture while
// anything is unread, can be dragged (inside its parent when it has one), and opens its
// own floating chat panel beside itself when clicked.
class ChatEntry : public QWidget
{
    Q_OBJECT
public:
    explicit ChatEntry(QWidget *parent);

    ChatTabWidget *panel() const { return m_panel; }
    // Hides the panel and closes the button (a top-level button is then deleted).
    void closeChat();

    // Where the panel opens (its top-left corner), all in global coordinates: beside the
    // button, its top edge on the button's top edge and its left edge on the button's left
    // edge, or its bottom and right edges on the button's where it would reach past the
    // area (the classroom window around a button inside it, else the screen); and never
    // past the screen's available area.
    static QPoint panelPosition(const QRect &button, const QSize &panel, const QRect &area,
                                const QRect &screen);

public slots:
    void onChatDialogClose();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void openPanel();
    void onUnreadChange();
    void setIconNew(bool unread);

    QWidget *m_area = nullptr;
    QLabel *m_icon = nullptr;
    ChatTabWidget *m_panel = nullptr;
    int m_unreadMessages = 0;
    int m_unreadQuestions = 0;
    bool m_pressed = false;
    bool m_moved = false;
    // A window of its own without a compositing manager: opaque, cut to the icon.
    bool m_cutToIcon = false;
    QPoint m_dragOffset;
};
