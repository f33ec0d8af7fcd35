#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>
#include <QVector>

// Splits the controlling program's byte stream into messages.  Each message is one JSON
// object and they follow each other without a delimiter, so one read may carry several
// of them or only part of one.  Bytes are kept until a value is complete; a complete
// top-level value that is not a readable object, bytes outside any value and a value that
// grows beyond the size cap are dropped with a logged reason.
class MasterMessageReader
{
public:
    static constexpr int kDefaultMaxMessageBytes = 64 * 1024;

    explicit MasterMessageReader(int maxMessageBytes = kDefaultMaxMessageBytes);

    // Appends bytes; returns every message completed by them, oldest first.  The reasons
    // for what was dropped go to the log and, when given, to `dropped`.
    QVector<QJsonObject> feed(const QByteArray &bytes, QStringList *dropped = nullptr);

    // Bytes of an unfinished value waiting for the rest.
    int pendingBytes() const { return m_buffer.size(); }

private:
    void reset();
    void drop(const QString &reason, QStringList *dropped) const;

    int m_maxMessageBytes = kDefaultMaxMessageBytes;
    QByteArray m_buffer; // an unfinished value, from its first bracket on
    QByteArray m_closers; // the brackets still open, as the closers they expect
    bool m_inString = false;
    bool m_escaped = false;
};
