#include "Dialogs/ChatDialog/chatentry.h"

#include "Dialogs/ChatDialog/chattabwidget.h"
#include "app/Controls/dpiutil.h"
#include "app/Util/windowsmanager.h"
#include "roomcore/chatmanager.h"
#include "roomcore/usermanager.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace {

const QString kIconPlain
    = QStringLiteral("border-image: url(:/chat/res/default/chat/btn_chat_icon.png)");
const QString kIconNew
    = QStringLiteral("border-image: url(:/chat/res/default/chat/btn_chat_icon_new.png)");

int scaled(int px)
{
    return static_cast<int>(px * DpiUtil::factor());
}

} // namespace

ChatEntry::ChatEntry(QWidget *parent)
    : QWidget(parent)
    , m_area(parent)
{
    setObjectName(QStringLiteral("ChatEntry"));
    if (!parent) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_DeleteOnClose);
    }
    ChatManager *chat = ChatManager::instance();
    m_unreadMessages = chat->unreadMessageCount();
    m_unreadQuestions = chat->unreadQuestionCount();
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("btn_chat_icon"));
    m_icon->setFixedSize(scaled(50), scaled(50));
    setIconNew(m_unreadMessages > 0 || m_unreadQuestions > 0);

    m_panel = new ChatTabWidget(this, false);
    connect(m_panel, &ChatTabWidget::sigClose, this, &ChatEntry::onChatDialogClose);
    setFixedSize(scaled(50), scaled(50));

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
}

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
    close();
}

void ChatEntry::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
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
    m_moved = true;
    QPoint target = event->globalPos() - m_dragOffset;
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
    if (!m_moved && event->button() == Qt::LeftButton)
        openPanel();
    m_moved = false;
    QWidget::mouseReleaseEvent(event);
}

void ChatEntry::openPanel()
{
    setIconNew(false);
    m_icon->hide();
    QPoint at = mapToGlobal(QPoint(0, 0));
    const QSize screen = QGuiApplication::primaryScreen()->size();
    int limit = screen.width();
    if (UserManager::instance()->role() != 1) {
        if (QWidget *room = WindowsManager::findWidget(QStringLiteral("ClassRoomWidget")))
            limit = static_cast<int>(0.8 * room->width());
    }
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    if (at.x() > limit - m_panel->width())
        at.setX(corner.x() + width() - m_panel->width());
    if (at.y() > screen.height() - m_panel->height())
        at.setY(qMax(corner.y() + height() - m_panel->height(), 0));
    m_panel->move(at);
    m_panel->show();
}
