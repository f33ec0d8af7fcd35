#include "Dialogs/ChatDialog/chattabwidget.h"

#include "Dialogs/ChatDialog/chatdialog.h"
#include "Forms/ClassRoom/RosterWidget/rosterwidget.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/framedpanel.h"
#include "app/Controls/windowdragger.h"
#include "app/Global/windownames.h"
#include "roomcore/chatmanager.h"
#include "roomcore/usermanager.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

int scaled(double px)
{
    return static_cast<int>(px * DpiUtil::factor());
}

QPushButton *tabButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setAutoExclusive(true);
    return button;
}

} // namespace

ChatTabWidget::ChatTabWidget(QWidget *parent, bool embedded)
    : QWidget(parent)
    , m_embedded(embedded)
{
    setObjectName(WindowName::ChatTabWidget);
    // Floating, it moves by its tab strip; embedded in the classroom it stays put.
    new WindowDragger(this,
                      [this](const QPoint &pos) { return !m_embedded && pos.y() <= scaled(32); });
    setWindowTitle(QStringLiteral("Form"));
    setAttribute(Qt::WA_StyledBackground);
    // The sheet before the children, which are then polished once, as they are shown.
    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/ChatTabWidget"))));
    QFrame *frame = buildPanelFrame(this, "verticalLayout_2");
    m_frame = frame;
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setObjectName(QStringLiteral("verticalLayout"));
    frameLayout->setSpacing(0);

    auto *tabs = new QWidget(frame);
    tabs->setObjectName(QStringLiteral("widget_button"));
    auto *tabRow = new QHBoxLayout(tabs);
    tabRow->setObjectName(QStringLiteral("horizontalLayout"));
    tabRow->setSpacing(12);
    tabRow->setContentsMargins(16, 8, 16, 0);
    m_btnRoster = tabButton(QStringLiteral("btn_roster"), tr("花名册"), tabs);
    m_btnRoster->setChecked(true);
    m_btnChat = tabButton(QStringLiteral("btn_chat"), tr("讨论区"), tabs);
    m_btnQuestion = tabButton(QStringLiteral("btn_question"), tr("提问区"), tabs);
    m_btnClose = new QPushButton(tabs);
    m_btnClose->setObjectName(QStringLiteral("btn_close"));
    tabRow->addWidget(m_btnRoster);
    tabRow->addWidget(m_btnChat);
    tabRow->addWidget(m_btnQuestion);
    tabRow->addStretch();
    tabRow->addWidget(m_btnClose);
    frameLayout->addWidget(tabs);

    auto *pageArea = new QWidget(frame);
    pageArea->setObjectName(QStringLiteral("widget_page"));
    auto *pageLayout = new QVBoxLayout(pageArea);
    pageLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    pageLayout->setSpacing(0);
    pageLayout->setContentsMargins(0, 15, 0, 0);
    m_stack = new QStackedWidget(pageArea);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    pageLayout->addWidget(m_stack);
    frameLayout->addWidget(pageArea);

    setFixedWidth(scaled(325));
    const bool teacher = UserManager::isTeacherRole();
    if (teacher && embedded) {
        m_rosterWidget = new RosterWidget(m_stack);
        m_stack->addWidget(m_rosterWidget);
        m_btnClose->hide();
        m_currentTab = 0;
    } else {
        m_btnRoster->hide();
        m_btnChat->setChecked(true);
        m_currentTab = 1;
    }

    ChatManager *chat = ChatManager::instance();
    chat->beginWatchMessage();
    chat->beginWatchQuestion();

    if (!embedded) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedHeight(scaled(600));
        m_btnChat->setChecked(true);
    }

    m_chatPage = new ChatDialog(m_stack, false, teacher && !embedded);
    m_questionPage = new ChatDialog(m_stack, true, false);
    m_stack->addWidget(m_chatPage);
    m_stack->addWidget(m_questionPage);
    frameLayout->setContentsMargins(10, 6, 10, 0);
    m_stack->setCurrentIndex(0);

    m_chatNewBadge = new QLabel(frame);
    m_chatNewBadge->setObjectName(QStringLiteral("lab_chat_new"));
    m_chatNewBadge->setFixedSize(scaled(8), scaled(8));
    m_chatNewBadge->hide();
    m_questionNewBadge = new QLabel(frame);
    m_questionNewBadge->setObjectName(QStringLiteral("lab_question_new"));
    m_questionNewBadge->setAlignment(Qt::AlignCenter);
    m_questionNewBadge->setFixedSize(scaled(18), scaled(12));
    m_questionNewBadge->hide();

    connect(chat, &ChatManager::unreadMessageCountChange, this, &ChatTabWidget::onUnreadMessages);
    connect(chat, &ChatManager::unreadQuestionCountChange, this, &ChatTabWidget::onUnreadQuestions);
    connect(m_chatPage, &ChatDialog::sigHideChatWidget, this, &QWidget::hide);
    connect(m_chatPage, &ChatDialog::sigShowChatWidget, this, &QWidget::show);
    connect(m_btnRoster, &QPushButton::clicked, this, &ChatTabWidget::on_btn_roster_clicked);
    connect(m_btnChat, &QPushButton::clicked, this, &ChatTabWidget::on_btn_chat_clicked);
    connect(m_btnQuestion, &QPushButton::clicked, this, &ChatTabWidget::on_btn_question_clicked);
    connect(m_btnClose, &QPushButton::clicked, this, &ChatTabWidget::on_btn_close_clicked);

    if (!teacher || embedded) {
        chat->getHistoryMessage(false);
        chat->getHistoryMessage(true);
    }
}

void ChatTabWidget::onUnreadMessages(int count)
{
    m_unreadMessages = count;
    m_chatNewBadge->setVisible(count > 0);
}

void ChatTabWidget::onUnreadQuestions(int count)
{
    m_unreadQuestions = count;
    m_questionNewBadge->setText(QString::number(count));
    m_questionNewBadge->setVisible(count > 0);
}

void ChatTabWidget::showTab(int tab)
{
    m_stack->setCurrentIndex(m_rosterWidget ? tab : tab - 1);
}

void ChatTabWidget::on_btn_chat_clicked()
{
    if (m_currentTab == 1)
        return;
    m_currentTab = 1;
    ChatManager *chat = ChatManager::instance();
    chat->endWatchMessage();
    chat->beginWatchQuestion();
    chat->readAllMessage();
    showTab(1);
}

void ChatTabWidget::on_btn_question_clicked()
{
    if (m_currentTab == 2)
        return;
    m_currentTab = 2;
    ChatManager *chat = ChatManager::instance();
    chat->endWatchQuestion();
    chat->beginWatchMessage();
    chat->readAllQuestion();
    showTab(2);
}

void ChatTabWidget::on_btn_roster_clicked()
{
    if (m_currentTab == 0)
        return;
    m_currentTab = 0;
    ChatManager::instance()->beginWatchMessage();
    ChatManager::instance()->beginWatchQuestion();
    m_stack->setCurrentIndex(0);
}

void ChatTabWidget::on_btn_close_clicked()
{
    ChatManager::instance()->beginWatchMessage();
    ChatManager::instance()->beginWatchQuestion();
    emit sigClose();
    hide();
}

void ChatTabWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ChatManager *chat = ChatManager::instance();
    chat->beginWatchMessage();
    chat->beginWatchQuestion();
    if (m_currentTab == 0 && m_rosterWidget) {
        m_rosterWidget->show();
    } else if (m_currentTab == 1) {
        chat->endWatchMessage();
        chat->readAllMessage();
    } else if (m_currentTab == 2) {
        chat->endWatchQuestion();
        chat->readAllQuestion();
    }
    const QRect chatTab = m_btnChat->geometry();
    const QPoint chatAt = m_btnChat->parentWidget()->mapTo(m_frame, chatTab.topRight());
    m_chatNewBadge->move(chatAt.x() + scaled(4), chatAt.y() + scaled(4));
    const QRect questionTab = m_btnQuestion->geometry();
    const QPoint questionAt = m_btnQuestion->parentWidget()->mapTo(m_frame, questionTab.topRight());
    m_questionNewBadge->move(questionAt.x() + scaled(9), questionAt.y() + scaled(6));
    m_chatNewBadge->setVisible(chat->unreadMessageCount() > 0);
    if (chat->unreadQuestionCount() > 0) {
        m_questionNewBadge->setText(QString::number(chat->unreadQuestionCount()));
        m_questionNewBadge->show();
    }
    m_chatNewBadge->raise();
    m_questionNewBadge->raise();
}
