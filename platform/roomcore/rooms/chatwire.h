#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/zrchatmsg.h"

#include <QJsonObject>
#include <QString>

// Chat on the sync channel: a message or question body and the teacher's mute switches.
// Every body that arrives is read here and nowhere else; a body that is not well formed is
// refused with the reason.  Who sent a message is never read from a body: the channel
// names the sender.
class ROOMCORE_EXPORT ChatWire
{
public:
    static constexpr int kMaxTextLength = 500;
    static constexpr int kMaxNickNameLength = 64;
    static constexpr int kMaxUrlLength = 2048;

    using Kind = ZRChatMsg::Kind;

    struct Message
    {
        QString nickName;
        Kind kind = Kind::Text;
        QString content;
        // The sender's number for the message within its run, by which the sender knows
        // its own copy when the room hands it back; 0: none (a build that numbers nothing).
        qint64 sent = 0;
    };

    struct Mute
    {
        QString userId; // empty for the class-wide switch
        bool muted = false;
    };

    static QJsonObject messageBody(const Message &message);
    static QJsonObject muteAllBody(bool muted);
    static QJsonObject muteUserBody(const QString &userId, bool muted);

    // A question is text only.
    static bool readMessage(const QJsonObject &body, bool question, Message *message,
                            QString *error);
    // The rules of readMessage on a message this member is about to send.
    static bool checkMessage(const Message &message, bool question, QString *error);
    static bool readMuteAll(const QJsonObject &body, bool *muted, QString *error);
    static bool readMuteUser(const QJsonObject &body, Mute *mute, QString *error);

    // A picture address another member may give: http or https with a host.
    static bool isPictureAddress(const QString &text);
};
