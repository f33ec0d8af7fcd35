#pragma once

#include "roomcore/zrchatmsg.h"

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QVector>

class ChatInputEditor;
class ChatItemView;
class ChatMessageList;
class EmojiMenu;
class QPushButton;
class ScreenShotMenu;
class TLabel;
class TToast;

// One page of the chat panel: the chat channel or the question channel.  It composes and
// sends messages (text at once, a picture once its upload answers), echoes them at once,
// and turns what Roomcore's ChatManager receives into message rows.  The list keeps at
// most kMaxRows rows, the newest: when it is full the oldest tenth leaves, and their views
// are freed.
class ChatDialog : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kMaxRows = 300;

    ChatDialog(QWidget *parent, bool questionChannel, bool floatingPanel);
    ~ChatDialog() override;

signals:
    void sigOpenImage(const QString &filePath);
    void sigHideChatWidget();
    void sigShowChatWidget();

public slots:
    virtual void onBtnClose();
    virtual void onScrolledToBottom();
    void teacherMuteChat();
    void onMessageReceived(const ZRChatMsg &msg);
    void onMessagesReceived(const QVector<ZRChatMsg> &msgs);
    void onHistoryMessagesReceived(const QVector<ZRChatMsg> &msgs);
    void onMutedAll(bool isMuteAll);
    void onMuteSelf(bool isMuteSelf);
    void onSendMessageResult(int retCode, const QString &content);
    void onNewMsgBtnClicked();
    void on_btn_sreenshot_clicked();
    void on_btn_emoji_clicked();
    void on_btn_send_clicked();
    void onImageUploaded(bool succ, bool bUpload, const QString &path, const QString &url);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void sendMessage();
    ChatItemView *appendLocalMessage(const QString &content, bool isImage);
    ChatItemView *addRow(const ZRChatMsg &msg, int row);
    // The row's view, or null when the message is not shown (the own one come back).
    ChatItemView *showMessage(const ZRChatMsg &msg);
    void startScreenshot();
    void onScreenshotChosen(bool hideClass, bool hideChat);
    void onScreenshotExit();
    void openImage(const QString &filePath);
    void onScrollValue(int value);
    void updateMuteSwitch();
    void scrollToBottom();
    void followToBottom();
    void placeMenuAbove(QWidget *menu, QWidget *button);
    EmojiMenu *emojiMenu();

    bool m_questionChannel = false;
    bool m_floatingPanel = false;
    bool m_muteAll = false;
    bool m_hideClassForShot = false;
    bool m_selectingText = false;
    bool m_followPending = false;
    bool m_teacher = false;

    ChatMessageList *m_msgList = nullptr;
    QWidget *m_areaEdit = nullptr;
    ChatInputEditor *m_input = nullptr;
    QPushButton *m_btnSend = nullptr;
    QWidget *m_toolbar = nullptr;
    QPushButton *m_btnScreenshot = nullptr;
    QPushButton *m_btnEmoji = nullptr;
    TLabel *m_muteChat = nullptr;
    QPushButton *m_newMsgButton = nullptr;
    EmojiMenu *m_emojiMenu = nullptr;
    ScreenShotMenu *m_screenShotMenu = nullptr;
    // The echo of each picture this page is uploading, by its file.
    QHash<QString, QPointer<ChatItemView>> m_pendingPictures;
    // The numbers (ZRChatMsg::sent) of what this page sent and echoed, until its own copy
    // comes back from the room: that copy is not shown again, whether the page is seen or
    // not by then.
    QSet<qint64> m_awaitedEchoes;
    QPointer<TToast> m_cutNotice; // one notice at a time while the user types on
};
