#pragma once

#include <QPoint>
#include <QPointer>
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

    // A widget of the window that the open panel must leave uncovered (a student's answer
    // card): the panel steps aside from it as it opens and as the widget shows or moves.
    void keepClear(QWidget *widget);
    // Where a panel at the rectangle goes to leave kept uncovered (all global): left of
    // it, else above it, inside the area as far as it goes; where it is when it does not
    // cover it.
    static QPoint clearOf(const QRect &panel, const QRect &kept, const QRect &area);

public slots:
    void onChatDialogClose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void openPanel();
    void onUnreadChange();
    void setIconNew(bool unread);
    QRect panelArea() const;
    void stepAsideFromKept();

    QWidget *m_area = nullptr;
    QLabel *m_icon = nullptr;
    ChatTabWidget *m_panel = nullptr;
    QPointer<QWidget> m_kept;
    int m_unreadMessages = 0;
    int m_unreadQuestions = 0;
    bool m_pressed = false;
    bool m_moved = false;
    // A window of its own without a compositing manager: opaque, cut to the icon.
    bool m_cutToIcon = false;
    QPoint m_dragOffset;
};
