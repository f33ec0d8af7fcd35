#include "chatmanager.h"

#include "chatwire.h"
#include "classroster.h"
#include "syncchannel.h"
#include "usermanager.h"

#include <QDebug>
#include <QTimer>

namespace {
const char kMessage[] = "message";
const char kQuestion[] = "question";
const char kMuteAll[] = "muteAll";
const char kMuteUser[] = "muteUser";
const char kMuteAllKey[] = "muteAll";
const QString kMuteUserKey = QStringLiteral("mute|%1");
} // namespace

ChatManager *ChatManager::instance()
{
    static ChatManager manager;
    return &manager;
}

ChatManager::ChatManager()
    : RoomManagerBase(QStringLiteral("chat"))
{
    qRegisterMetaType<ZRChatMsg>("ZRChatMsg");
    qRegisterMetaType<QVector<ZRChatMsg>>("QVector<ZRChatMsg>");
    setTeacherOnly(QLatin1String(kMuteAll));
    setTeacherOnly(QLatin1String(kMuteUser));
    SyncChannel *channel = SyncChannel::instance();
    channel->setRateLimit(topic(), kPerSecond, kBurst);
    // Only students send on this topic besides the teacher's switches, so every frame of
    // a muted student is a message.
    channel->setSenderFilter(topic(),
                             [this](const QString &senderId) { return senderMuted(senderId); });
    setStateKind(QLatin1String(kMuteAll));
    setStateKind(QLatin1String(kMuteUser));
}

void ChatManager::stopSync()
{
    journal("stopSync");
}

void ChatManager::syncChat()
{
    journal("syncChat");
}

bool ChatManager::sendHttpMessage(const QString &content, bool isImage, bool isQuestion,
                                  qint64 *sent)
{
    journal("sendHttpMessage", content, isImage, isQuestion);
    if (sent)
        *sent = 0;
    ChatWire::Message message;
    message.nickName = UserManager::instance()->nickName().left(ChatWire::kMaxNickNameLength);
    message.kind = isImage ? ChatWire::Kind::Image : ChatWire::Kind::Text;
    message.content = content;
    QString error;
    // The same rules every receiver applies.
    if (!ChatWire::checkMessage(message, isQuestion, &error)) {
        qWarning().noquote() << "chat: message not sent:" << error;
        return false;
    }
    if (!isTeacherRole() && senderMuted(UserManager::instance()->userId())) {
        qWarning().noquote() << "chat: muted, message not sent";
        QTimer::singleShot(0, this, [this] {
            emit messageSendResult(kMutedCode, QStringLiteral("你已被禁言，消息未发送"));
        });
        return true;
    }
    message.sent = m_nextSent++;
    publish(QLatin1String(isQuestion ? kQuestion : kMessage), ChatWire::messageBody(message));
    if (sent)
        *sent = message.sent;
    return true;
}

void ChatManager::muteAll()
{
    journal("muteAll");
    publishState(QLatin1String(kMuteAllKey), QLatin1String(kMuteAll), ChatWire::muteAllBody(true));
}

void ChatManager::unmuteAll()
{
    journal("unmuteAll");
    publishState(QLatin1String(kMuteAllKey), QLatin1String(kMuteAll), ChatWire::muteAllBody(false));
}

void ChatManager::muteStudent(const QString &userId)
{
    journal("muteStudent", userId);
    publishState(kMuteUserKey.arg(userId), QLatin1String(kMuteUser),
                 ChatWire::muteUserBody(userId, true));
}

void ChatManager::unmuteStudent(const QString &userId)
{
    journal("unmuteStudent", userId);
    publishState(kMuteUserKey.arg(userId), QLatin1String(kMuteUser),
                 ChatWire::muteUserBody(userId, false));
}

void ChatManager::getHistoryMessage(bool isQuestion)
{
    journal("getHistoryMessage", isQuestion);
    QTimer::singleShot(0, this, [this, isQuestion] {
        if (isQuestion)
            emit historyQuestionsReceived({});
        else
            emit historyMessagesReceived({});
    });
}

void ChatManager::beginWatchMessage()
{
    m_watchMessages = true;
}

void ChatManager::endWatchMessage()
{
    m_watchMessages = false;
}

void ChatManager::beginWatchQuestion()
{
    m_watchQuestions = true;
}

void ChatManager::endWatchQuestion()
{
    m_watchQuestions = false;
}

void ChatManager::readAllMessage()
{
    if (m_unreadMessages == 0)
        return;
    m_unreadMessages = 0;
    emit unreadMessageCountChange(0);
}

void ChatManager::readAllQuestion()
{
    if (m_unreadQuestions == 0)
        return;
    m_unreadQuestions = 0;
    emit unreadQuestionCountChange(0);
}

void ChatManager::onSyncMessage(const SyncMessage &message)
{
    if (message.type == QLatin1String(kMessage))
        onMessage(message, false);
    else if (message.type == QLatin1String(kQuestion))
        onMessage(message, true);
    else if (message.type == QLatin1String(kMuteAll))
        onMuteAll(message);
    else if (message.type == QLatin1String(kMuteUser))
        onMuteUser(message);
}

bool ChatManager::senderMuted(const QString &senderId) const
{
    if (senderId == UserManager::instance()->teacherId())
        return false;
    return m_muteAll || m_mutedUsers.contains(senderId);
}

void ChatManager::onMessage(const SyncMessage &message, bool question)
{
    if (message.senderId.isEmpty()) {
        qWarning().noquote() << "chat: message without a sender refused";
        return;
    }
    if (senderMuted(message.senderId)) {
        qWarning().noquote() << "chat: message from muted member" << message.senderId << "dropped";
        return;
    }
    ChatWire::Message read;
    QString error;
    if (!ChatWire::readMessage(message.body, question, &read, &error)) {
        qWarning().noquote() << "chat: message from" << message.senderId << "refused:" << error;
        return;
    }
    ZRChatMsg chat;
    chat.id = m_nextId++;
    chat.userId = message.senderId;
    // The name shown is the roster's, whatever the body calls its sender.
    const User sender = ClassRoster::member(message.senderId);
    chat.nickName = sender.nickname;
    chat.role = sender.isTeacher() ? ZRChatMsg::FromTeacher : ZRChatMsg::FromStudent;
    chat.type = static_cast<int>(read.kind);
    chat.content = read.content;
    chat.time = message.timeMs;
    const bool other = message.senderId != UserManager::instance()->userId();
    // The number is ours only in a message of this run: another device or an earlier run
    // of the same member numbers its own.
    if (!other && message.session == SyncChannel::instance()->session())
        chat.sent = read.sent;
    if (question) {
        keep(&chatQuestions, chat);
        if (m_watchQuestions && other)
            emit unreadQuestionCountChange(++m_unreadQuestions);
        emit questionsReceived({ chat });
    } else {
        keep(&chatMessages, chat);
        if (m_watchMessages && other)
            emit unreadMessageCountChange(++m_unreadMessages);
        emit messagesReceived({ chat });
    }
}

void ChatManager::keep(QVector<ZRChatMsg> *kept, const ZRChatMsg &chat)
{
    if (kept->size() >= kMaxKept)
        kept->remove(0, kept->size() - kMaxKept + 1);
    kept->append(chat);
}

bool ChatManager::fromTeacher(const SyncMessage &message) const
{
    // The channel refuses these from anyone else already; a switch is never taken on a
    // student's word, whatever road the message came.
    if (message.senderId.isEmpty() || message.senderId != UserManager::instance()->teacherId()) {
        qWarning().noquote() << "chat: mute switch from" << message.senderId
                             << "refused: only the teacher may send it";
        return false;
    }
    return true;
}

void ChatManager::onMuteAll(const SyncMessage &message)
{
    if (!fromTeacher(message))
        return;
    bool muted = false;
    QString error;
    if (!ChatWire::readMuteAll(message.body, &muted, &error)) {
        qWarning().noquote() << "chat: mute switch refused:" << error;
        return;
    }
    m_muteAll = muted;
    emit mutedAll(muted);
}

void ChatManager::onMuteUser(const SyncMessage &message)
{
    if (!fromTeacher(message))
        return;
    ChatWire::Mute mute;
    QString error;
    if (!ChatWire::readMuteUser(message.body, &mute, &error)) {
        qWarning().noquote() << "chat: member mute refused:" << error;
        return;
    }
    setMuteUser(mute.userId, mute.muted);
}

void ChatManager::setMuteUser(const QString &userId, bool muted)
{
    if (muted)
        m_mutedUsers.insert(userId);
    else
        m_mutedUsers.remove(userId);
    if (userId == UserManager::instance()->userId())
        emit muteSelf(muted);
}

void ChatManager::resetState()
{
    chatMessages.clear();
    chatQuestions.clear();
    m_muteAll = false;
    m_mutedUsers.clear();
    m_watchMessages = false;
    m_watchQuestions = false;
    m_unreadMessages = 0;
    m_unreadQuestions = 0;
    m_nextId = 1;
}
