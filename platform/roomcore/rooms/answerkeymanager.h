#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

// Who answers a question page.  A student's program makes an answer key of its own for the
// run and tells the class only the key's SHA-256 ("interactive": "answerKey", the member's
// state under its own id, so a teacher who comes later or again finds it).  Its question
// pages carry the key itself to the teacher's class server with the answer, which takes an
// answer for a member only with the key whose hash that member sent: the class channel
// names the sender, and no other member ever sees the key.
class ROOMCORE_EXPORT AnswerKeyManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static AnswerKeyManager *instance();

    // A student's program: sends the hash of its key (made on first use, kept for the run).
    void publishOwnKey();
    // This program's key, made on first use: 32 hexadecimal digits.
    QString ownKey();
    // Whether key is the one whose hash userId sent.
    bool holds(const QString &userId, const QString &key) const;

    // The message body, and its reading: false with the reason for one not well formed.
    static QJsonObject body(const QString &key);
    static bool readHash(const QJsonObject &body, QByteArray *hash, QString *error);

    void resetState() override;

protected:
    void onSyncMessage(const SyncMessage &message) override;

private:
    AnswerKeyManager();

    QString m_ownKey;
    QHash<QString, QByteArray> m_hashes; // by member: the hash it sent, hexadecimal
};
