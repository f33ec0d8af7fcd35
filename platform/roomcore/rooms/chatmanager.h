#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/zrchatmsg.h"

#include <QSet>
#include <QString>
#include <QVector>

// The class chat: the chat channel where everyone talks and the question channel where
// students ask the teacher, the teacher's mute switches (everyone, or one student), and
// the unread counts of both channels.
//  - Messages go to every member over the sync channel; the sender and its role are what
//    the channel names, never what a body says.  A muted student's message is dropped by
//    every receiver, whatever its program does.
//  - Another member's messages are dropped unread over a rate no one typing reaches, and
//    a muted student's before they are read at all.
//  - A channel that is watched counts the other members' arriving messages as unread.
//  - The embedded room keeps no history older than what this member received, so a
//    history request answers an empty batch.
class ROOMCORE_EXPORT ChatManager : public RoomManagerBase
{
    Q_OBJECT
public:
    // The refusal code of messageSendResult when a muted student tries to send.
    static constexpr int kMutedCode = 10001;
    // How often another member's chat (messages and questions) is taken: a burst, then a
    // steady rate.  One send carries at most two texts and a picture.
    static constexpr double kBurst = 20;
    static constexpr double kPerSecond = 5;
    // The newest messages (and questions) kept for a page built later; older ones leave.
    static constexpr int kMaxKept = 300;

    static ChatManager *instance();

    void stopSync();
    void syncChat();

    // Text (isImage false) or a picture address (isImage true; http or https only), to the
    // chat or, text only, to the question channel.  false: refused at once (empty, too
    // long, not an address, a picture as a question).  A muted student's message is not
    // sent; the refusal comes through messageSendResult.  *sent (when given) gets the
    // number the message comes back with (ZRChatMsg::sent), 0 when it was not sent.
    bool sendHttpMessage(const QString &content, bool isImage, bool isQuestion,
                         qint64 *sent = nullptr);

    bool isMuteAll() const { return m_muteAll; }
    // The teacher's switches; the state changes when the room answers (mutedAll).
    void muteAll();
    void unmuteAll();
    void muteStudent(const QString &userId);
    void unmuteStudent(const QString &userId);
    bool isUserMuted(const QString &userId) const { return m_mutedUsers.contains(userId); }

    void getHistoryMessage(bool isQuestion);

    void beginWatchMessage();
    void endWatchMessage();
    void beginWatchQuestion();
    void endWatchQuestion();
    void readAllMessage();
    void readAllQuestion();
    int unreadMessageCount() const { return m_unreadMessages; }
    int unreadQuestionCount() const { return m_unreadQuestions; }

    void resetState() override;

    // What arrived so far (the newest kMaxKept), oldest first.
    QVector<ZRChatMsg> chatMessages;
    QVector<ZRChatMsg> chatQuestions;

signals:
    void messagesReceived(const QVector<ZRChatMsg> &messages);
    void questionsReceived(const QVector<ZRChatMsg> &questions);
    void historyMessagesReceived(const QVector<ZRChatMsg> &messages);
    void historyQuestionsReceived(const QVector<ZRChatMsg> &questions);
    void mutedAll(bool isMuteAll);
    void muteSelf(bool isMuteSelf);
    void messageSendResult(int retCode, const QString &content);
    void unreadMessageCountChange(int count);
    void unreadQuestionCountChange(int count);

protected:
    void onSyncMessage(const SyncMessage &message) override;

private:
    ChatManager();
    void onMessage(const SyncMessage &message, bool question);
    bool fromTeacher(const SyncMessage &message) const;
    void onMuteAll(const SyncMessage &message);
    void onMuteUser(const SyncMessage &message);
    void setMuteUser(const QString &userId, bool muted);
    bool senderMuted(const QString &senderId) const;
    static void keep(QVector<ZRChatMsg> *kept, const ZRChatMsg &chat);

    bool m_muteAll = false;
    QSet<QString> m_mutedUsers;
    bool m_watchMessages = false;
    bool m_watchQuestions = false;
    int m_unreadMessages = 0;
    int m_unreadQuestions = 0;
    int m_nextId = 1;
    // Never back to 1 while the process lives: a number names one message of this run.
    qint64 m_nextSent = 1;
};
