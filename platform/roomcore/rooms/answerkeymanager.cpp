/*
 * Gives this member a random key, publishes only the key's SHA-256 under the user's id, and keeps
 * the hash last accepted from each sender. holds() then tells whether a key presented for a user
 * matches that user's hash. The key is made on first need and reused, so repeated publishing
 * carries the same hash.
 */
#include "answerkeymanager.h"

#include "usermanager.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

const char kType[] = "answerKey";
const char kHashField[] = "hash";

// Hashes the key's text, not the bytes its hexadecimal digits stand for; publishing and checking
// must both go through here to agree.
QByteArray hashOf(const QString &key)
{
    return QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
}

// The same bytes, compared without ending at the first difference.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of all positions: 'a' against 'b' leaves 0x03, and later equal
    // bytes cannot clear it.
    char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= char(a.at(i) ^ b.at(i));
    return difference == 0;
}

} // namespace

AnswerKeyManager *AnswerKeyManager::instance()
{
    static AnswerKeyManager manager;
    return &manager;
}

AnswerKeyManager::AnswerKeyManager()
    : RoomManagerBase(QStringLiteral("interactive"))
{
    setStateKind(QLatin1String(kType));
}

void AnswerKeyManager::publishOwnKey()
{
    journal("publishOwnKey"); // the key itself is never recorded
    const QString userId = UserManager::instance()->userId();
    // Without a user id there is nothing to publish the hash under.
    if (userId.isEmpty())
        return;
    publishState(userId, QLatin1String(kType), body(ownKey()));
}

QString AnswerKeyManager::ownKey()
{
    if (m_ownKey.isEmpty()) {
        // Four 32-bit words from the system generator make 16 bytes, written as 32 hexadecimal
        // digits.
        quint32 words[4];
        QRandomGenerator::system()->fillRange(words);
        m_ownKey = QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(words), sizeof(words)).toHex());
    }
    return m_ownKey;
}

bool AnswerKeyManager::holds(const QString &userId, const QString &key) const
{
    const QByteArray hash = m_hashes.value(userId);
    // A user without a stored hash gives an empty one and never matches.
    return !hash.isEmpty() && !key.isEmpty() && sameBytes(hash, hashOf(key));
}

QJsonObject AnswerKeyManager::body(const QString &key)
{
    return { { QLatin1String(kHashField), QString::fromLatin1(hashOf(key)) } };
}

bool AnswerKeyManager::readHash(const QJsonObject &body, QByteArray *hash, QString *error)
{
    // Lower case matters because toHex() writes it and sameBytes() compares exact characters.
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
    const QJsonValue value = body.value(QLatin1String(kHashField));
    if (!value.isString() || !sha256.match(value.toString()).hasMatch()) {
        if (error)
            *error = QStringLiteral("\"hash\" is not a SHA-256 in lower-case hexadecimal");
        return false;
    }
    if (hash)
        *hash = value.toString().toLatin1();
    return true;
}

// The own key stays, so publishing after a reset repeats the same hash.
void AnswerKeyManager::resetState()
{
    m_hashes.clear();
}

// A later valid message replaces the sender's earlier hash; a refused one leaves it in place.
void AnswerKeyManager::onSyncMessage(const SyncMessage &message)
{
    if (message.type != QLatin1String(kType))
        return;
    QByteArray hash;
    QString error;
    if (message.senderId.isEmpty() || !readHash(message.body, &hash, &error)) {
        qWarning().noquote() << "interactive: answer key from" << message.senderId
                             << "refused:" << error;
        return;
    }
    // Only ever about the sender: no member speaks for another.
    m_hashes.insert(message.senderId, hash);
}
