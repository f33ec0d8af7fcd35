/*
 * Builds the JSON bodies of chat messages and mute switches, and reads them back under checks.
 * Builders and readers share one set of key names, so a key changed here changes on both sides. A
 * reader writes the caller's result only once its checks have passed; otherwise it returns false
 * with the reason in *error and leaves the result as it was.
 */
#include "chatwire.h"

#include <QUrl>

namespace {

const QString kNickName = QStringLiteral("nickName");
const QString kType = QStringLiteral("type");
const QString kContent = QStringLiteral("content");
const QString kMuted = QStringLiteral("muted");
const QString kUserId = QStringLiteral("userId");

bool readFlag(const QJsonObject &body, bool *muted, QString *error)
{
    const QJsonValue value = body.value(kMuted);
    // A real boolean is demanded, because toBool() reads 1 or "true" as false and would turn a
    // mute into its opposite.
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
    return { { kNickName, message.nickName },
             { kType, static_cast<int>(message.kind) },
             { kContent, message.content } };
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
    // StrictMode refuses a malformed address instead of repairing it. A scheme other than http or
    // https, or a missing host, fails below.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

bool ChatWire::readMessage(const QJsonObject &body, bool question, Message *message, QString *error)
{
    Message read;
    const QJsonValue nickName = body.value(kNickName);
    // An empty nickname passes; a missing, non-text or overlong one does not.
    if (!nickName.isString() || nickName.toString().size() > kMaxNickNameLength) {
        *error = QStringLiteral("message without a usable nickname");
        return false;
    }
    read.nickName = nickName.toString();
    const QJsonValue type = body.value(kType);
    // Compared as a double, so 0.5 is refused and not cut down to 0.
    if (!type.isDouble() || (type.toDouble() != 0 && type.toDouble() != 1)) {
        *error = QStringLiteral("message of an unknown kind");
        return false;
    }
    read.kind = type.toDouble() == 1 ? Kind::Image : Kind::Text;
    if (question && read.kind != Kind::Text) {
        *error = QStringLiteral("a question is text only");
        return false;
    }
    const QJsonValue content = body.value(kContent);
    // Trimmed for the test only: the content is stored with its spaces.
    if (!content.isString() || content.toString().trimmed().isEmpty()) {
        *error = QStringLiteral("message without content");
        return false;
    }
    read.content = content.toString();
    // This limit is for text; a picture's address has its own, kMaxUrlLength, in
    // isPictureAddress().
    if (read.kind == Kind::Text && read.content.size() > kMaxTextLength) {
        *error = QStringLiteral("text of %1 characters, too long").arg(read.content.size());
        return false;
    }
    if (read.kind == Kind::Image && !isPictureAddress(read.content)) {
        *error = QStringLiteral("picture address is not an http(s) address");
        return false;
    }
    *message = read;
    return true;
}

bool ChatWire::readMuteAll(const QJsonObject &body, bool *muted, QString *error)
{
    return readFlag(body, muted, error);
}

bool ChatWire::readMuteUser(const QJsonObject &body, Mute *mute, QString *error)
{
    Mute read;
    // A missing or non-text id reads as an empty string, so one test covers all three cases.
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
