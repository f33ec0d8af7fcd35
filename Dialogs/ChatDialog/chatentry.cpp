/*
 * Shows a draggable chat button and opens its chat panel on a click. A left press may begin a
 * drag, and the release opens the panel when no move came in between. Placement works in global
 * coordinates: panelPosition picks the corner, then clearOf shifts the panel off the widget given
 * to keepClear. Unread counts come in through ChatManager's signals and turn on the new-messages
 * picture, which openPanel turns off again.
 */
#include "Dialogs/ChatDialog/chatentry.h"

#include "app/Controls/formhelpers.h"
#include "Dialogs/ChatDialog/chattabwidget.h"
#include "app/Controls/roundedpopup.h"
#include "roomcore/chatmanager.h"

#include <QBitmap>
#include <QColor>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>

namespace {

const QString kIconPlainPath = QStringLiteral(":/chat/res/default/chat/btn_chat_icon.png");
const QString kIconNewPath = QStringLiteral(":/chat/res/default/chat/btn_chat_icon_new.png");
const QString kIconPlain = QStringLiteral("border-image: url(%1)").arg(kIconPlainPath);
const QString kIconNew = QStringLiteral("border-image: url(%1)").arg(kIconNewPath);
// The round face of both pictures.
const QColor kIconFace(79, 124, 255);

} // namespace

ChatEntry::ChatEntry(QWidget *parent)
    : QWidget(parent)
    , m_area(parent)
{
    setObjectName(QStringLiteral("ChatEntry"));
    // Without a parent the button is a window of its own, and WA_DeleteOnClose ties its lifetime
    // to close(): a plain pointer kept to it goes stale after closeChat().
    if (!parent) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setAttribute(Qt::WA_DeleteOnClose);
        // Without a compositing manager the clear pixels of a translucent window show
        // black: the window is opaque instead, in the icon's face colour, and cut to the
        // icon's outline (setIconNew).
        m_cutToIcon = !RoundedPopup::translucencyAvailable();
        if (m_cutToIcon) {
            setAutoFillBackground(true);
            QPalette face = palette();
            face.setColor(QPalette::Window, kIconFace);
            setPalette(face);
        } else {
            setAttribute(Qt::WA_TranslucentBackground);
        }
    }
    ChatManager *chat = ChatManager::instance();
    m_unreadMessages = chat->unreadMessageCount();
    m_unreadQuestions = chat->unreadQuestionCount();
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("btn_chat_icon"));
    m_icon->setFixedSize(px(50), px(50));
    // Comes after m_cutToIcon is decided and the label has its size, because the mask is cut to
    // that size.
    setIconNew(m_unreadMessages > 0 || m_unreadQuestions > 0);

    m_panel = new ChatTabWidget(this, false);
    connect(m_panel, &ChatTabWidget::sigClose, this, &ChatEntry::onChatDialogClose);
    setFixedSize(px(50), px(50));

    // The signal's value replaces the stored count; nothing is added up here. With this as the
    // context object the connection ends when the button is destroyed.
    connect(chat, &ChatManager::unreadMessageCountChange, this, [this](int count) {
        m_unreadMessages = count;
        onUnreadChange();
    });
    connect(chat, &ChatManager::unreadQuestionCountChange, this, [this](int count) {
        m_unreadQuestions = count;
        onUnreadChange();
    });
}

void ChatEntry::setIconNew(bool unread)
{
    m_icon->setStyleSheet(unread ? kIconNew : kIconPlain);
    m_icon->setProperty("unread", unread);
    if (m_cutToIcon) {
        // The picture's outline at the drawn size: pixels at least half opaque.
        const QImage icon
            = QImage(unread ? kIconNewPath : kIconPlainPath)
                  .scaled(m_icon->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        setMask(QBitmap::fromImage(icon.createAlphaMask()));
    }
}

// While the panel is open this changes the hidden label, so the picture is seen once the panel
// closes.
void ChatEntry::onUnreadChange()
{
    // The new-messages picture stays until the panel is opened.
    if (m_icon && (m_unreadMessages > 0 || m_unreadQuestions > 0))
        setIconNew(true);
}

void ChatEntry::onChatDialogClose()
{
    m_icon->show();
}

void ChatEntry::closeChat()
{
    if (m_panel)
        m_panel->hide();
    // Comes last: it sets off the deletion of a top-level button, while a button inside a parent
    // is just hidden.
    close();
}

void ChatEntry::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        // pos() is relative to the parent, so the offset also holds the parent's own origin, and
        // subtracting it in mouseMoveEvent gives parent coordinates again. Parent at (100, 100),
        // button at (20, 30), press at global (125, 140): the offset is (105, 110), and a move to
        // (135, 140) puts the button at (30, 30).
        m_dragOffset = event->globalPos() - pos();
        event->accept();
    }
    QWidget::mousePressEvent(event);
}

void ChatEntry::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // A single move event, however short, makes this a drag, and the release then leaves the panel
    // closed.
    m_moved = true;
    QPoint target = event->globalPos() - m_dragOffset;
    // Keeps the whole button inside the parent: a 50 wide button in an 800 wide parent gets x from
    // 0 to 750. The inner qMax pins it to 0 when the parent is smaller than the button.
    if (m_area) {
        target.setX(qMax(target.x(), 0));
        target.setY(qMax(target.y(), 0));
        target.setX(qMin(target.x(), qMax(m_area->width() - width(), 0)));
        target.setY(qMin(target.y(), qMax(m_area->height() - height(), 0)));
    }
    move(target);
    event->accept();
}

void ChatEntry::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    // m_moved is tested before it is cleared for the next press.
    if (!m_moved && event->button() == Qt::LeftButton)
        openPanel();
    m_moved = false;
    QWidget::mouseReleaseEvent(event);
}

// Example: a 50x50 button at (900, 600), a 300x400 panel, an area of 1000x700 at (0, 0). 900 + 300
// passes 1000, so x becomes 900 + 50 - 300 = 650; 600 + 400 passes 700, so y becomes 600 + 50 -
// 400 = 250.
QPoint ChatEntry::panelPosition(const QRect &button, const QSize &panel, const QRect &area,
                                const QRect &screen)
{
    QPoint at = button.topLeft();
    if (at.x() + panel.width() > area.x() + area.width())
        at.setX(button.x() + button.width() - panel.width());
    if (at.y() + panel.height() > area.y() + area.height())
        at.setY(button.y() + button.height() - panel.height());
    // Inside the screen; its top-left corner first when the panel is the larger.
    at.setX(qMax(qMin(at.x(), screen.x() + screen.width() - panel.width()), screen.x()));
    at.setY(qMax(qMin(at.y(), screen.y() + screen.height() - panel.height()), screen.y()));
    return at;
}

// Example with area at (0, 0) and a 300x400 panel: kept at x 500 gives left = 500 - 8 - 300 = 192,
// which fits. Kept at (200, 450) gives left = -108, so the panel keeps its x and goes above, to y
// 450 - 8 - 400 = 42.
QPoint ChatEntry::clearOf(const QRect &panel, const QRect &kept, const QRect &area)
{
    if (kept.isEmpty() || !panel.intersects(kept))
        return panel.topLeft();
    constexpr int kGap = 8;
    const int left = kept.left() - kGap - panel.width();
    if (left >= area.left())
        return QPoint(left, panel.top());
    const int above = kept.top() - kGap - panel.height();
    if (above >= area.top())
        return QPoint(panel.left(), above);
    // No room on either side: the panel goes to the area's left edge and may still overlap kept.
    return QPoint(qMax(area.left(), left), panel.top());
}

// Watches one widget at a time; null ends the watching. The filter leaves the old widget first, so
// its moves no longer reach this button.
void ChatEntry::keepClear(QWidget *widget)
{
    if (m_kept)
        m_kept->removeEventFilter(this);
    m_kept = widget;
    if (widget)
        widget->installEventFilter(this);
    stepAsideFromKept();
}

bool ChatEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_kept
        && (event->type() == QEvent::Show || event->type() == QEvent::Move
            || event->type() == QEvent::Resize))
        stepAsideFromKept();
    return QWidget::eventFilter(watched, event);
}

// The classroom window around a button inside it, else the screen's available area.
QRect ChatEntry::panelArea() const
{
    const QRect button(mapToGlobal(QPoint(0, 0)), size());
    // screenAt gives null when the button's centre lies on no screen, as after a drag past the
    // edge.
    const QScreen *screen = QGuiApplication::screenAt(button.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : button;
    if (!m_area)
        return available;
    const QWidget *window = m_area->window();
    return QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
}

// Does nothing until both widgets are visible, so it can be called at any time. geometry() and
// move() are used as global here, which holds as long as the panel is a window.
void ChatEntry::stepAsideFromKept()
{
    if (!m_panel || !m_panel->isVisible() || !m_kept || !m_kept->isVisible())
        return;
    const QRect kept(m_kept->mapToGlobal(QPoint(0, 0)), m_kept->size());
    m_panel->move(clearOf(m_panel->geometry(), kept, panelArea()));
}

void ChatEntry::openPanel()
{
    setIconNew(false);
    m_icon->hide();
    const QRect button(mapToGlobal(QPoint(0, 0)), size());
    const QScreen *screen = QGuiApplication::screenAt(button.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : button;
    m_panel->move(panelPosition(button, m_panel->size(), panelArea(), available));
    m_panel->show();
    // Has to follow show(), since a hidden panel is not moved aside.
    stepAsideFromKept();
}
