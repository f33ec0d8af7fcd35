/*
 * Cuts a byte stream into JSON objects by following brackets outside strings, whatever the
 * boundaries of the reads. feed() runs each byte through a state machine: Between values, Reading
 * one into m_buffer, Skipping the rest of a dropped one, or Lost when skipping went on too long.
 * While Reading, m_closers holds the closing brackets still expected, innermost last. The state
 * lives on between calls, so a value may be spread over many reads.
 */
#include "app/managers/mastermessagereader.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <glog/logging.h>

namespace {

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isOpener(char c)
{
    return c == '{' || c == '[';
}

bool isCloser(char c)
{
    return c == '}' || c == ']';
}

} // namespace

// The smallest object, {}, takes two bytes, so a lower limit would be of no use.
MasterMessageReader::MasterMessageReader(int maxMessageBytes)
    : m_maxMessageBytes(qMax(2, maxMessageBytes))
{ }

void MasterMessageReader::drop(const QString &reason, QStringList *dropped) const
{
    LOG(WARNING) << "client socket data dropped: " << reason.toStdString();
    if (dropped)
        dropped->append(reason);
}

QVector<QJsonObject> MasterMessageReader::feed(const QByteArray &bytes, QStringList *dropped)
{
    QVector<QJsonObject> messages;
    int at = 0;
    // Reading resumes only when the first byte of a read that is not white space is an opening
    // brace; otherwise the whole read is ignored. The index stays on the brace so that the loop
    // below starts the value with it.
    if (m_state == State::Lost) {
        while (at < bytes.size() && isJsonSpace(bytes.at(at)))
            ++at;
        if (at == bytes.size())
            return messages;
        if (bytes.at(at) != '{') {
            LOG(WARNING) << "client socket data dropped: " << bytes.size()
                         << " bytes while waiting for the start of a message";
            return messages;
        }
        LOG(INFO) << "client socket data: reading messages again";
        m_state = State::Between;
    }

    // Counted over the whole call and reported once: two stray letters before an object and a
    // comma after it give one report of 3 bytes.
    int outside = 0; // bytes between values that are not white space
    for (; at < bytes.size(); ++at) {
        const char c = bytes.at(at);
        switch (m_state) {
        case State::Between:
            if (isOpener(c))
                startValue(c);
            else if (!isJsonSpace(c))
                ++outside;
            break;
        case State::Reading:
            readByte(c, &messages, dropped);
            break;
        case State::Skipping:
            skipByte(c, dropped);
            break;
        case State::Lost: // the rest of this read is ignored
            break;
        }
    }
    if (outside > 0)
        drop(QStringLiteral("%1 bytes outside a JSON object").arg(outside), dropped);
    return messages;
}

// Only a value being read is dropped. One already being skipped goes on being skipped, and its
// depth is left alone.
void MasterMessageReader::dropPending(const QString &reason, QStringList *dropped)
{
    if (m_state == State::Reading)
        dropValue(reason, m_closers.size(), dropped);
}

void MasterMessageReader::startValue(char opener)
{
    m_state = State::Reading;
    m_buffer.append(opener);
    m_closers.append(opener == '{' ? '}' : ']');
}

// Tells whether a byte lies outside strings and moves the string state forward, so it must see
// each byte of a value exactly once. In "a\"}" the backslash makes the next quote ordinary, so the
// brace still counts as text. Working on bytes is enough because UTF-8 never uses quote, backslash
// or bracket values inside a longer character.
bool MasterMessageReader::isStructural(char c)
{
    if (m_inString) {
        if (m_escaped)
            m_escaped = false;
        else if (c == '\\')
            m_escaped = true;
        else if (c == '"')
            m_inString = false;
        return false;
    }
    if (c == '"') {
        m_inString = true;
        return false;
    }
    return true;
}

void MasterMessageReader::readByte(char c, QVector<QJsonObject> *messages, QStringList *dropped)
{
    if (c == '\0') {
        dropValue(QStringLiteral("zero byte inside a message"), m_closers.size(), dropped);
        // The zero byte has not been through isStructural() yet, so it is passed on to keep the
        // string state in step. The other drops below happen after that call and must not repeat
        // it.
        skipByte(c, dropped);
        return;
    }
    m_buffer.append(c);
    if (isStructural(c)) {
        if (isOpener(c)) {
            m_closers.append(c == '{' ? '}' : ']');
        } else if (isCloser(c)) {
            // m_closers is never empty while Reading: the opener put one entry in, and removing
            // the last one finishes the value.
            if (c != m_closers.back()) {
                // The wrong bracket counts as closing the innermost level. In {"a":[1} two levels
                // are open at the last byte, so the depth passed is 1 and one more closer ends the
                // skipping.
                dropValue(QStringLiteral("mismatched bracket in a value of %1 bytes")
                              .arg(m_buffer.size()),
                          m_closers.size() - 1, dropped);
                return;
            }
            m_closers.chop(1);
            if (m_closers.isEmpty()) {
                finishValue(messages, dropped);
                return;
            }
        }
    }
    // With a limit of 10, an 11th byte that leaves the value open drops it.
    if (m_buffer.size() > m_maxMessageBytes)
        dropValue(QStringLiteral("message longer than %1 bytes").arg(m_maxMessageBytes),
                  m_closers.size(), dropped);
}

// Called once the outermost bracket has closed. An array such as [1] parses but is dropped; in
// every case the reader is ready for the next value.
void MasterMessageReader::finishValue(QVector<QJsonObject> *messages, QStringList *dropped)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(m_buffer, &error);
    if (error.error != QJsonParseError::NoError)
        drop(QStringLiteral("unreadable JSON: ") + error.errorString(), dropped);
    else if (!document.isObject())
        drop(QStringLiteral("not a JSON object"), dropped);
    else
        messages->append(document.object());
    m_buffer.clear();
    m_state = State::Between;
}

// depth is the number of brackets still open. Above zero, the string state is kept on purpose: the
// drop may fall inside a string, and a reset would make the skipping take text for brackets.
void MasterMessageReader::dropValue(const QString &reason, int depth, QStringList *dropped)
{
    drop(reason, dropped);
    m_buffer.clear();
    m_closers.clear();
    if (depth > 0) {
        m_state = State::Skipping;
        m_skipDepth = depth;
        m_skippedBytes = 0;
    } else {
        m_state = State::Between;
        m_inString = false;
        m_escaped = false;
    }
}

void MasterMessageReader::skipByte(char c, QStringList *dropped)
{
    if (isStructural(c)) {
        if (isOpener(c)) {
            // Only the depth is followed here; the kinds of brackets are no longer compared.
            ++m_skipDepth;
        } else if (isCloser(c) && --m_skipDepth == 0) {
            m_state = State::Between;
            return;
        }
    }
    // Bounds the skipping, since a broken value may never reach depth zero and would swallow the
    // messages after it. The string state is reset because the next value starts afresh.
    if (++m_skippedBytes > m_maxMessageBytes) {
        drop(QStringLiteral("a dropped value went on for %1 more bytes; waiting for the start "
                            "of a message")
                 .arg(m_maxMessageBytes),
             dropped);
        m_state = State::Lost;
        m_inString = false;
        m_escaped = false;
    }
}
