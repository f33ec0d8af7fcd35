#include "chatwire.h"

#include <QUrl>

namespace {

const QString kNickName = QStringLiteral("nickName");
const QString kType = QStringLiteral("type");
const QString kContent = QStringLiteral("content");
const QString kMuted = QStringLiteral("muted");
const QString kUserId = QStringLiteral("userId");
const QString kSent = QStringLiteral("sent");

bool readFlag(const QJsonObject &body, bool *muted, QString *error)
{
    const QJsonValue value = body.value(kMuted);
    if (!value.isBool()) {
        *error = QStringLiteral("mute switch without a state");
        return false;
    }
    *muted = value.toBool();
    return true;
}

} // namespace

QJsonObject ChatWire::messageBody(const Message &message)
{
    QJsonObject body { { kNickName, message.nickName },
                       { kType, static_cast<int>(message.kind) },
                       { kContent, message.content } };
    // As text, as the canvas sends its numbers: a JSON number is a double.
    if (message.sent > 0)
        body.insert(kSent, QString::number(message.sent));
    return body;
}

QJsonObject ChatWire::muteAllBody(bool muted)
{
    return { { kMuted, muted } };
}

QJsonObject ChatWire::muteUserBody(const QString &userId, bool muted)
{
    return { { kUserId, userId }, { kMuted, muted } };
}

bool ChatWire::isPictureAddress(const QString &text)
{
    if (text.isEmpty() || text.size() > kMaxUrlLength)
        return false;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

bool ChatWire::readMessage(const QJsonObject &body, bool question, Message *message, QString *error)
{
    Message read;
    const QJsonValue nickName = body.value(kNickName);
    if (!nickName.isString()) {
        *error = QStringLiteral("message without a usable nickname");
        return false;
    }
    read.nickName = nickName.toString();
    const int kind = body.value(kType).toInt(-1); // -1: not a whole number
    if (kind != Kind::Text && kind != Kind::Image) {
        *error = QStringLiteral("message of an unknown kind");
        return false;
    }
    read.kind = static_cast<Kind>(kind);
    const QJsonValue content = body.value(kContent);
    if (!content.isString()) {
        *error = QStringLiteral("message without content");
        return false;
    }
    read.content = content.toString();
    if (body.contains(kSent)) {
        bool number = false;
        read.sent = body.value(kSent).toString().toLongLong(&number);
        if (!number || read.sent <= 0) {
            *error = QStringLiteral("message with an unreadable sent number");
            return false;
        }
    }
    if (!checkMessage(read, question, error))
        return false;
    *message = read;
    return true;
}

bool ChatWire::checkMessage(const Message &message, bool question, QString *error)
{
    if (message.nickName.size() > kMaxNickNameLength) {
        *error = QStringLiteral("message without a usable nickname");
        return false;
    }
    if (question && message.kind != Kind::Text) {
        *error = QStringLiteral("a question is text only");
        return false;
    }
    if (message.content.trimmed().isEmpty()) {
        *error = QStringLiteral("message without content");
        return false;
    }
    if (message.kind == Kind::Text && message.content.size() > kMaxTextLength) {
        *error = QStringLiteral("text of %1 characters, too long").arg(message.content.size());
        return false;
    }
    if (message.kind == Kind::Image && !isPictureAddress(message.content)) {
        *error = QStringLiteral("picture address is not an http(s) address");
        return false;
    }
    return true;
}

bool ChatWire::readMuteAll(const QJsonObject &body, bool *muted, QString *error)
{
    return readFlag(body, muted, error);
}

bool ChatWire::readMuteUser(const QJsonObject &body, Mute *mute, QString *error)
{
    Mute read;
    read.userId = body.value(kUserId).toString();
    if (read.userId.isEmpty()) {
        *error = QStringLiteral("member mute without a member");
        return false;
    }
    if (!readFlag(body, &read.muted, error))
        return false;
    *mute = read;
    return true;
}
