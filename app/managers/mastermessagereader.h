#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>
#include <QVector>

// Splits the controlling program's byte stream into messages.  Each message is one JSON
// object and they follow each other without a delimiter, so one read may carry several
// of them or only part of one.  Bytes are kept until a value is complete; a complete
// top-level value that is not a readable object and bytes outside any value are dropped
// with a logged reason.
//
// A value that is dropped before it is complete (it grows beyond the size cap, carries a
// zero byte or closes a bracket it did not open) is skipped to its own end: the reader
// keeps counting brackets and strings through it without keeping its bytes, so nothing
// nested inside a dropped value is ever read as a message of its own.  A mismatched
// closer counts as closing one level: the value ends no earlier than it would if the
// closer also closed the brackets opened after its own kind.
//
// Skipping is bounded.  A dropped value that has not ended after another size cap of
// bytes is given up; the reader then ignores the rest of that read and of every later
// read until one starts (after white space) with '{', and reads from there.  It does not
// restart at the next '{' wherever it falls, because that brace may belong to an object
// nested inside the value given up on.  A nested object can then be taken for a message
// only when the value is longer than two caps and a read of it happens to start exactly
// at that object's brace.  A sender that writes each message whole, as the controlling
// program does, starts its next message at the start of a read once it has paused.
class MasterMessageReader
{
public:
    static constexpr int kDefaultMaxMessageBytes = 64 * 1024;

    explicit MasterMessageReader(int maxMessageBytes = kDefaultMaxMessageBytes);

    // Appends the bytes of one read; returns every message completed by them, oldest
    // first.  The reasons for what was dropped go to the log and, when given, to `dropped`.
    QVector<QJsonObject> feed(const QByteArray &bytes, QStringList *dropped = nullptr);

    // Drops the unfinished value, if any, and skips it to its end like any dropped value.
    void dropPending(const QString &reason, QStringList *dropped = nullptr);

private:
    enum class State {
        Between, // outside any value
        Reading, // inside a value, keeping its bytes
        Skipping, // inside a dropped value, keeping none of it
        Lost, // gave up skipping; waiting for a read that starts with '{'
    };

    void startValue(char opener);
    void readByte(char c, QVector<QJsonObject> *messages, QStringList *dropped);
    void skipByte(char c, QStringList *dropped);
    void finishValue(QVector<QJsonObject> *messages, QStringList *dropped);
    // Drops the value being read; depth is the number of brackets still open in it.
    void dropValue(const QString &reason, int depth, QStringList *dropped);
    // Tracks strings and escapes; true when c is outside a string and not its closing quote.
    bool isStructural(char c);
    void drop(const QString &reason, QStringList *dropped) const;

    int m_maxMessageBytes = kDefaultMaxMessageBytes;
    State m_state = State::Between;
    QByteArray m_buffer; // the value being read, from its first bracket on
    QByteArray m_closers; // its brackets still open, as the closers they expect
    bool m_inString = false;
    bool m_escaped = false;
    int m_skipDepth = 0; // brackets still open in the value being skipped
    int m_skippedBytes = 0;
};
