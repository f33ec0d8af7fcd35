/*
 * Runs one chat panel for either the ordinary chat or the question channel, chosen at
 * construction. Messages from ChatManager become rows at the end of the list, history goes in at
 * the top, and the user's own messages are shown at once without waiting for their copy from the
 * server. That copy is recognised by its sent id in m_awaitedEchoes and dropped. Pictures are
 * uploaded first and sent as a url when the upload reports back. Scrolling, text selection and
 * visibility together decide whether the list follows new rows.
 */
#include "Dialogs/ChatDialog/chatdialog.h"

#include "app/Controls/formhelpers.h"
#include "Dialogs/ChatDialog/chatinputeditor.h"
#include "Dialogs/ChatDialog/chatitemview.h"
#include "Dialogs/ChatDialog/chatmessagelist.h"
#include "Dialogs/ChatDialog/chatuploads.h"
#include "Dialogs/ChatDialog/emojimenu.h"
#include "Dialogs/ChatDialog/imageviewer.h"
#include "Dialogs/ChatDialog/screenshotmenu.h"
#include "Forms/ScreenShot/screenwidget.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/floatlayout.h"
#include "app/Controls/tlabel.h"
#include "app/Controls/toastplacement.h"
#include "app/Controls/ttoast.h"
#include "app/Global/windownames.h"
#include "app/Util/unmapwatch.h"
#include "app/Util/windowsmanager.h"
#include "roomcore/chatmanager.h"
#include "roomcore/uploader.h"
#include "roomcore/usermanager.h"

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Rounds up, so a scaled height never loses part of a pixel: 45 at a factor of 1.25 is 56.25 and
// becomes 57.
int ceilScaled(int px)
{
    return static_cast<int>(std::ceil(px * DpiUtil::factor()));
}

const QString kLocalPrefix = QStringLiteral("file:///");

} // namespace

ChatDialog::ChatDialog(QWidget *parent, bool questionChannel, bool floatingPanel)
    : QFrame(parent)
    , m_questionChannel(questionChannel)
    , m_floatingPanel(floatingPanel)
    , m_teacher(UserManager::isTeacherRole())
{
    setObjectName(WindowName::ChatDialog);
    setAttribute(Qt::WA_StyledBackground);
    // The style sheet goes on before the form is built: under a window that has a style
    // sheet of its own (the classroom window), a part polished before this sheet is set
    // (as showing or hiding it polishes it) would keep the look it had without it.
    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/Chat"))));
    buildForm();

    // The question channel carries text only, so pasting pictures and taking screenshots are both
    // off.
    m_input->setImageEnabled(!questionChannel);
    m_btnScreenshot->setVisible(!questionChannel);
    m_muteChat->setVisible(m_teacher);
    // The teacher reads questions here but does not write any.
    if (questionChannel && m_teacher)
        m_areaEdit->hide();

    m_input->installEventFilter(this);
    m_areaEdit->installEventFilter(this);
    m_toolbar->installEventFilter(this);
    // Breaks even a long run without spaces, such as a link, at the edge of the input.
    m_input->setWordWrapMode(QTextOption::WrapAnywhere);

    ChatManager *chat = ChatManager::instance();
    if (questionChannel) {
        connect(chat, &ChatManager::questionsReceived, this, &ChatDialog::onMessagesReceived);
        connect(chat, &ChatManager::historyQuestionsReceived, this,
                &ChatDialog::onHistoryMessagesReceived);
    } else {
        connect(chat, &ChatManager::messagesReceived, this, &ChatDialog::onMessagesReceived);
        connect(chat, &ChatManager::historyMessagesReceived, this,
                &ChatDialog::onHistoryMessagesReceived);
    }
    // What arrived before this panel existed is shown through the same path as new messages.
    const QVector<ZRChatMsg> received = questionChannel ? chat->chatQuestions : chat->chatMessages;
    for (const ZRChatMsg &msg : received)
        onMessageReceived(msg);

    connect(chat, &ChatManager::mutedAll, this, &ChatDialog::onMutedAll);
    connect(chat, &ChatManager::messageSendResult, this, &ChatDialog::onSendMessageResult);
    connect(m_muteChat, &TLabel::clicked, this, &ChatDialog::teacherMuteChat);
    // Style sheet rules that depend on the input's state are evaluated again only when it is
    // polished.
    connect(m_input, &QTextEdit::textChanged, this, [this] { style()->polish(m_input); });
    connect(m_input, &ChatInputEditor::sigImageNotSaved, this,
            [this] { showToast(tr("save image failed")); });
    // No further notice is made while m_cutNotice is set, however often text is cut.
    connect(m_input, &ChatInputEditor::sigTextCut, this, [this] {
        if (!m_cutNotice)
            m_cutNotice = showToast(
                tr("at most %1 characters, the rest was left out").arg(ChatInputEditor::kMaxLength),
                this);
    });
    connect(m_newMsgButton, &QPushButton::clicked, this, &ChatDialog::onNewMsgBtnClicked);
    // Before onScrollValue is connected: a short list stands at its minimum, and the slot would
    // take this first scroll as a request for history.
    scrollToBottom();
    connect(m_msgList->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ChatDialog::onScrollValue);

    // The state at opening is read directly; later changes come through onMutedAll.
    m_muteAll = chat->isMuteAll();
    if (m_teacher) {
        updateMuteSwitch();
        m_screenShotMenu = new ScreenShotMenu(this, floatingPanel);
        m_screenShotMenu->hide();
        connect(m_screenShotMenu, &ScreenShotMenu::sigScreenshot, this,
                &ChatDialog::onScreenshotChosen);
    } else {
        m_btnSend->setEnabled(!m_muteAll);
        connect(chat, &ChatManager::muteSelf, this, &ChatDialog::onMuteSelf);
    }

    // Rows emit the dialog's own signal, and the dialog answers it like any other listener.
    connect(this, &ChatDialog::sigOpenImage, this, &ChatDialog::openImage);
    // Only the ordinary chat uploads pictures, so the question panel does not listen for results.
    if (!questionChannel)
        connect(Uploader::instance(), &Uploader::sigUploadResult, this,
                &ChatDialog::onImageUploaded);
    connect(m_btnSend, &QPushButton::clicked, this, &ChatDialog::on_btn_send_clicked);
    connect(m_btnEmoji, &QPushButton::clicked, this, &ChatDialog::on_btn_emoji_clicked);
    connect(m_btnScreenshot, &QPushButton::clicked, this, &ChatDialog::on_btn_sreenshot_clicked);
}

ChatDialog::~ChatDialog() = default;

void ChatDialog::buildForm()
{
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("chat_dialog_frame"));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setAutoFillBackground(false);
    outer->addWidget(frame);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setObjectName(QStringLiteral("verticalLayout"));
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);

    m_msgList = new ChatMessageList(frame);
    m_msgList->setObjectName(QStringLiteral("msg_list"));
    m_msgList->setStyleSheet(QStringLiteral("border:none"));
    m_msgList->setSpacing(3);
    m_msgList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_msgList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_msgList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_msgList->setFlow(QListView::TopToBottom);
    m_msgList->setSelectionMode(QAbstractItemView::NoSelection);
    frameLayout->addWidget(m_msgList);

    auto *line = new QWidget(frame);
    line->setObjectName(QStringLiteral("line"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background-color:#E4E7EB"));
    line->hide();
    frameLayout->addWidget(line);

    m_areaEdit = new QWidget(frame);
    m_areaEdit->setObjectName(QStringLiteral("area_edit"));
    m_areaEdit->setFixedHeight(ceilScaled(96));
    frameLayout->addWidget(m_areaEdit);

    // The first child of the area, so Qt stacks it beneath the input, tool bar and send button,
    // which FloatLayout lets overlap it.
    auto *background = new QWidget(m_areaEdit);
    background->setObjectName(QStringLiteral("textedit_bg"));
    background->setAttribute(Qt::WA_StyledBackground);
    background->setStyleSheet(QStringLiteral(
        "#textedit_bg{background: #1E1A33;border: 2px solid #302952;border-radius: 12px;}"));
    m_input = new ChatInputEditor(m_areaEdit);
    m_input->setObjectName(QStringLiteral("input"));
    m_input->setPlaceholderText(tr("输入想法…"));
    m_input->setFixedHeight(ceilScaled(45));
    m_btnSend = new QPushButton(tr("发送"), m_areaEdit);
    m_btnSend->setObjectName(QStringLiteral("btn_send"));

    // Created after the input and therefore stacked above it where the two overlap; eventFilter
    // moves the input's text clear of it.
    m_toolbar = new QWidget(m_areaEdit);
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setFixedHeight(ceilScaled(32));
    auto *tools = new QHBoxLayout(m_toolbar);
    tools->setObjectName(QStringLiteral("horizontalLayout_2"));
    tools->setSpacing(7);
    tools->setContentsMargins(5, 5, 5, 5);
    m_btnScreenshot = new QPushButton(m_toolbar);
    m_btnScreenshot->setObjectName(QStringLiteral("btn_sreenshot"));
    m_btnScreenshot->setToolTip(tr("screenshot"));
    m_btnEmoji = new QPushButton(m_toolbar);
    m_btnEmoji->setObjectName(QStringLiteral("btn_emoji"));
    m_btnEmoji->setToolTip(tr("emoji"));
    m_muteChat = new TLabel(m_toolbar);
    m_muteChat->setObjectName(QStringLiteral("mute_chat"));
    m_muteChat->setScaledFixedSize(20, 20);
    tools->addWidget(m_btnScreenshot);
    tools->addWidget(m_btnEmoji);
    // Takes up the spare width and so pushes the mute switch to the right end.
    tools->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    tools->addWidget(m_muteChat);

    auto *area = new FloatLayout(m_areaEdit);
    area->setContentsMargins(0, 8, 0, 12);
    area->addWidget(background);
    area->addWidget(m_input, Qt::AlignBottom | Qt::AlignLeft, QMargins(16, 0, 0, 12));
    area->addWidget(m_toolbar, Qt::AlignTop, QMargins(16, 2, 12, 0));
    area->addWidget(m_btnSend, Qt::AlignBottom | Qt::AlignRight, QMargins(0, 0, 12, 12));

    // A child of the dialog outside any layout: resizeEvent and onScrollValue place it by hand
    // over the list.
    m_newMsgButton = new QPushButton(this);
    m_newMsgButton->setObjectName(QStringLiteral("new_msg_btn"));
    m_newMsgButton->setFixedSize(px(30), px(30));
    m_newMsgButton->hide();
}

void ChatDialog::onBtnClose()
{
    hide();
}

void ChatDialog::onScrolledToBottom()
{
    m_newMsgButton->hide();
}

// Changing a dynamic property does not by itself apply the style sheet again; setting the style
// does, so the rules for the new value take effect.
void ChatDialog::updateMuteSwitch()
{
    m_muteChat->setProperty("style", m_muteAll ? "disable" : "normal");
    m_muteChat->setToolTip(m_muteAll ? tr("unmute") : tr("mute"));
    m_muteChat->setStyle(QApplication::style());
    m_muteChat->update();
}

// Only asks for the change. m_muteAll is flipped in onMutedAll when ChatManager reports it, so the
// switch shows the reported state and not the wish.
void ChatDialog::teacherMuteChat()
{
    if (m_muteAll)
        ChatManager::instance()->unmuteAll();
    else
        ChatManager::instance()->muteAll();
    updateMuteSwitch();
}

void ChatDialog::scrollToBottom()
{
    m_msgList->scrollToBottom();
}

// Scrolling lays every row out at once: messages that arrive together are followed once,
// when the event loop turns.
void ChatDialog::followToBottom()
{
    if (m_followPending)
        return;
    m_followPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before scrolling, so that a message arriving later can queue the next
            // scroll.
            m_followPending = false;
            scrollToBottom();
        },
        Qt::QueuedConnection);
}

// Inserts at the given row; showMessage passes -1 for the end. Once text is selected in a row, the
// list stops following new messages until it is scrolled to the bottom again.
ChatItemView *ChatDialog::addRow(const ZRChatMsg &msg, int row)
{
    auto *view = new ChatItemView(msg, m_msgList);
    m_msgList->insertRowWidget(row, view);
    connect(view, &ChatItemView::sigOpenImage, this, &ChatDialog::sigOpenImage);
    connect(view, &ChatItemView::sigSelectText, this, [this] { m_selectingText = true; });
    return view;
}

void ChatDialog::onMessageReceived(const ZRChatMsg &msg)
{
    showMessage(msg);
}

// Returns the new row, or null when the message was an awaited copy and no row was made.
ChatItemView *ChatDialog::showMessage(const ZRChatMsg &msg)
{
    // Removing the id as it matches means that one copy is dropped per message sent. An id of 0
    // stands for none and is not looked up.
    if (msg.sent != 0 && m_awaitedEchoes.remove(msg.sent))
        return nullptr; // echoed when it was sent
    QScrollBar *bar = m_msgList->verticalScrollBar();
    // Read before the row is added, because the addition can raise the maximum and the list would
    // no longer seem to be at its end.
    const bool atBottom = bar->value() == bar->maximum();
    if (m_msgList->count() >= kMaxRows) {
        // The oldest tenth at once, rather than one row for each new one.
        m_msgList->removeFirstRows(m_msgList->count() - kMaxRows + 1 + kMaxRows / 10);
    }
    ChatItemView *view = addRow(msg, -1);
    if (!m_selectingText) {
        // A hidden panel needs no scrolling, as showEvent goes to the bottom when it is shown.
        if (atBottom && isVisible())
            followToBottom();
    } else if (atBottom && bar->isVisible()) {
        // While text is being selected the list stays where it is, and the button tells of the new
        // message instead.
        m_newMsgButton->raise();
        m_newMsgButton->show();
    }
    return view;
}

void ChatDialog::onMessagesReceived(const QVector<ZRChatMsg> &msgs)
{
    // Of a batch longer than the list, only the newest rows would stay.
    for (int i = qMax(0, msgs.size() - kMaxRows); i < msgs.size(); ++i)
        onMessageReceived(msgs.at(i));
}

// Older messages go above the rows there are, as far as the list has room: the newest of
// the batch, next to the rows shown, come first.
void ChatDialog::onHistoryMessagesReceived(const QVector<ZRChatMsg> &msgs)
{
    const int room = qMax(0, kMaxRows - m_msgList->count());
    // Were kMaxRows 100, with 95 rows shown and a batch of 20, room is 5 and first is 15: messages
    // 15 to 19 become rows 0 to 4 in their own order. A full list gives room 0, and nothing is
    // added.
    const int first = qMax(0, msgs.size() - room);
    for (int i = first; i < msgs.size(); ++i)
        addRow(msgs.at(i), i - first);
}

void ChatDialog::onMutedAll(bool isMuteAll)
{
    // A repeated report of the same state must not add a second notice.
    if (isMuteAll == m_muteAll)
        return;
    // The notice is a message made here, so it takes the same path as a received one, including
    // following and trimming.
    ZRChatMsg notice;
    notice.role = ZRChatMsg::Notice;
    notice.content = isMuteAll ? tr("mute_all") : tr("unmute_all");
    onMessageReceived(notice);
    m_muteAll = isMuteAll;
    if (m_teacher)
        updateMuteSwitch();
    else
        m_btnSend->setEnabled(!isMuteAll);
}

void ChatDialog::onMuteSelf(bool isMuteSelf)
{
    qInfo() << "mute self: " << isMuteSelf;
}

void ChatDialog::onSendMessageResult(int retCode, const QString &content)
{
    QString text = content;
    // This code replaces whatever text came with it. For other codes the text is shown as given,
    // and an empty one shows nothing.
    if (retCode == 10000)
        text = tr("send failed , please try again");
    // The panels of both channels receive this signal; the test for visibility keeps a hidden one
    // silent.
    if (!text.isEmpty() && isVisible())
        showToast(text);
}

void ChatDialog::onNewMsgBtnClicked()
{
    scrollToBottom();
    m_newMsgButton->hide();
}

void ChatDialog::on_btn_send_clicked()
{
    sendMessage();
}

// Sends the picture first, then each text segment as a message of its own, and empties the input.
void ChatDialog::sendMessage()
{
    // Needed besides the disabled button, because the Enter key comes here directly.
    if (!m_teacher && m_muteAll)
        return;
    const QString path = m_input->imagePath();
    if (!path.isEmpty() && !m_questionChannel) {
        if (QFileInfo(path).isFile()) {
            ChatItemView *echo = appendLocalMessage(kLocalPrefix + path, true);
            // Registered before the upload is requested, so that the result finds the row to which
            // it belongs.
            m_pendingPictures.insert(path, echo);
            ChatUploads::request(path, this);
        } else {
            showToast(tr("send image failed"));
        }
    }
    const QStringList segments = m_input->textSegments();
    for (const QString &segment : segments) {
        if (segment.isEmpty())
            continue;
        qint64 sent = 0;
        // On success the id of the message comes back in sent. It is noted so that showMessage
        // drops the copy that arrives later; 0 means there is no id to wait for.
        if (ChatManager::instance()->sendHttpMessage(segment, false, m_questionChannel, &sent)) {
            appendLocalMessage(segment, false);
            if (sent != 0)
                m_awaitedEchoes.insert(sent);
        } else {
            showToast(tr("send message failed"));
        }
    }
    // Whoever sends is taken to the end of the list, even after scrolling up to read.
    if (!segments.isEmpty() || !path.isEmpty())
        scrollToBottom();
    m_input->clear();
}

// Builds a row as if the message had come from this user. The row is returned so that a picture
// can be marked later if sending fails.
ChatItemView *ChatDialog::appendLocalMessage(const QString &content, bool isImage)
{
    ZRChatMsg msg;
    msg.nickName = UserManager::instance()->nickName();
    msg.role = m_teacher ? ZRChatMsg::FromTeacher : ZRChatMsg::FromStudent;
    msg.type = isImage ? ZRChatMsg::Image : ZRChatMsg::Text;
    msg.content = content;
    return showMessage(msg);
}

void ChatDialog::onImageUploaded(bool succ, bool bUpload, const QString &path, const QString &url)
{
    Q_UNUSED(bUpload)
    if (!ChatUploads::take(path, this, isVisible()))
        return; // another page's picture, or not a chat picture at all
    qInfo().noquote() << "image upload result: " << succ << " path: " << path << " url: " << url;
    // Asked before take(), which removes the entry: a null result alone could not tell a picture
    // without an entry from one whose row is gone.
    const bool echoed = m_pendingPictures.contains(path);
    const QPointer<ChatItemView> echo = m_pendingPictures.take(path);
    qint64 sent = 0;
    // The message carries the uploaded url and not the local path. A failed upload skips the
    // sending and shares the failure handling below.
    if (succ && ChatManager::instance()->sendHttpMessage(url, true, false, &sent)) {
        // A picture pasted into the classroom window has no echo here: its copy is shown.
        if (echoed && sent != 0)
            m_awaitedEchoes.insert(sent);
        return;
    }
    // Covers a failed upload as well as a failed send. A row that no longer exists is skipped, but
    // the notice still appears.
    if (echo)
        echo->setSendFailed();
    showToast(tr("send image failed"));
}

bool ChatDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_areaEdit && event->type() == QEvent::Resize) {
        // The input fills the area up to the send button.
        const int width = m_areaEdit->width() - 16 - 12 - m_btnSend->sizeHint().width() - 8;
        m_input->setFixedWidth(qMax(width, 40));
    }
    if (watched == m_toolbar
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // The tool bar stands over the input's top edge (the area is too low for both): the
        // input's text begins under the tool bar's buttons instead of across them.  The bar
        // is placed after the input.
        const int buttonsBottom = m_toolbar->y() + m_toolbar->height()
            - m_toolbar->layout()->contentsMargins().bottom();
        // With the bar at y 10, 32 high with a bottom margin of 5, and the input at y 27, the text
        // starts 10 + 32 - 5 - 27 = 10 pixels down.
        m_input->setTextTop(buttonsBottom - m_input->y());
    }
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ControlModifier) {
                // QTextEdit breaks the line on Shift+Enter, so Ctrl+Enter is passed on as that.
                // Returning false lets the editor handle the changed event.
                key->setModifiers(Qt::ShiftModifier);
                return false;
            }
            // Plain Enter sends and is swallowed, or the editor would add a line break to the
            // emptied input. Shift+Enter falls through to the editor.
            if (!(key->modifiers() & Qt::ShiftModifier)) {
                sendMessage();
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

void ChatDialog::onScrollValue(int value)
{
    QScrollBar *bar = m_msgList->verticalScrollBar();
    // Reaching the top asks for older messages. It is tested first, so a list too short to scroll,
    // whose minimum equals its maximum, counts as the top and leaves the button as it is.
    if (value == bar->minimum()) {
        ChatManager::instance()->getHistoryMessage(m_questionChannel);
        return;
    }
    const bool atBottom = value == bar->maximum();
    // Back at the end, an earlier text selection no longer holds the list still.
    if (atBottom)
        m_selectingText = false;
    m_newMsgButton->raise();
    m_newMsgButton->setVisible(!atBottom);
    const QRect list = m_msgList->geometry();
    // The list's geometry is relative to its parent frame, while the button is a child of the
    // dialog, hence the mapping.
    const QPoint corner = m_msgList->parentWidget()->mapTo(this, list.bottomRight());
    m_newMsgButton->move(corner.x() - 10 - m_newMsgButton->width(),
                         corner.y() - m_newMsgButton->height());
}

// The menu must be a window, since it is moved in screen coordinates. From a button whose bottom
// centre is at (500, 700), a menu 200 high goes to (470, 460) and ends 40 pixels above that point.
void ChatDialog::placeMenuAbove(QWidget *menu, QWidget *button)
{
    const QPoint anchor = button->mapToGlobal(QPoint(button->width() / 2, button->height()));
    menu->move(anchor + QPoint(-30, -(menu->height() + 40)));
    menu->show();
}

void ChatDialog::on_btn_emoji_clicked()
{
    placeMenuAbove(emojiMenu(), m_btnEmoji);
}

// Made when first opened: measuring its colour emoji for the layouts was a sixth of the
// work before the classroom's first picture, and many classes never open it.
EmojiMenu *ChatDialog::emojiMenu()
{
    if (m_emojiMenu)
        return m_emojiMenu;
    m_emojiMenu = new EmojiMenu(this);
    connect(m_emojiMenu, &EmojiMenu::emojiClicked, this, [this](const QString &emoji) {
        m_input->insertPlainText(emoji);
        m_emojiMenu->hide();
        m_input->setFocus(); // typing goes on after the emoji, not into the emoji button
    });
    return m_emojiMenu;
}

void ChatDialog::on_btn_sreenshot_clicked()
{
    // The constructor makes the menu for teachers only, so a student must not reach the call that
    // places it. A student's shot always hides the chat.
    if (!m_teacher) {
        // The tool freezes the screen as it opens: the chat panel must be gone by then.
        UnmapWatch::hideThen(
            { this }, [this] { emit sigHideChatWidget(); }, this, [this] { startScreenshot(); });
        return;
    }
    placeMenuAbove(m_screenShotMenu, m_btnScreenshot);
}

void ChatDialog::onScreenshotChosen(bool hideClass, bool hideChat)
{
    // Kept in a member because the tool finishes long after this call; onScreenshotExit reads it
    // to bring the classroom back.
    m_hideClassForShot = hideClass;
    // The menu and what the teacher chose to hide leave the screen before the tool freezes
    // it.
    const QList<QWidget *> leaving { m_screenShotMenu, this,
                                     WindowsManager::findWidget(WindowName::ClassRoomWidget) };
    UnmapWatch::hideThen(
        leaving,
        [this, hideClass, hideChat] {
            m_screenShotMenu->hide();
            if (hideChat)
                emit sigHideChatWidget();
            if (hideClass)
                WindowsManager::hideWidget(WindowName::ClassRoomWidget);
        },
        this, [this] { startScreenshot(); });
}

void ChatDialog::startScreenshot()
{
    auto *tool = WindowsManager::showWindow<ScreenWidget>(WindowName::ScreenWidget, nullptr, true);
    if (!tool)
        return;
    // Should showWindow return a tool that is connected already, the unique connections keep one
    // shot from being inserted twice.
    connect(tool, &ScreenWidget::sigSnapPixmap, m_input, &ChatInputEditor::onSnapPixmap,
            Qt::UniqueConnection);
    connect(tool, &ScreenWidget::sigExit, this, &ChatDialog::onScreenshotExit,
            Qt::UniqueConnection);
}

// The chat is asked for in every case, but the classroom window comes back only if it was hidden
// for this shot. Clearing the flag keeps the next exit from showing it again.
void ChatDialog::onScreenshotExit()
{
    emit sigShowChatWidget();
    if (m_hideClassForShot) {
        if (QWidget *room = WindowsManager::findWidget(WindowName::ClassRoomWidget))
            room->show();
        m_hideClassForShot = false;
    }
}

void ChatDialog::openImage(const QString &filePath)
{
    auto *viewer = WindowsManager::showWindow<ImageViewer>(WindowName::ImageViewer, nullptr, true);
    if (viewer)
        viewer->showImage(filePath);
}

void ChatDialog::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Setting the focus waits for the event loop, when the handling of this show event is over.
    QTimer::singleShot(0, m_input, [input = QPointer<ChatInputEditor>(m_input)] {
        if (input)
            input->setFocus();
    });
    // Rows added while the panel was hidden were not followed.
    scrollToBottom();
    m_msgList->update();
    ChatManager *chat = ChatManager::instance();
    // Everything in the channel counts as read once the panel is shown. The endWatch call here and
    // the beginWatch call in hideEvent form a pair, and both must name the same channel.
    if (m_questionChannel) {
        chat->readAllQuestion();
        chat->endWatchQuestion();
    } else {
        chat->readAllMessage();
        chat->endWatchMessage();
    }
}

void ChatDialog::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    if (m_questionChannel)
        ChatManager::instance()->beginWatchQuestion();
    else
        ChatManager::instance()->beginWatchMessage();
}

// Puts the button back at the right, directly above the edit area, since no layout moves it. The
// next scroll places it by the list's corner instead.
void ChatDialog::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const QRect area = m_areaEdit->geometry();
    const QPoint topRight = m_areaEdit->parentWidget()->mapTo(this, area.topRight());
    m_newMsgButton->move(topRight.x() - 16 - m_newMsgButton->width(),
                         topRight.y() - m_newMsgButton->height());
}
