/*
 * Reads a request piece by piece through feed(), which gathers bytes until the head's blank line,
 * parses the head, lets the owner's check decide, and then takes the body. The state only moves
 * from incomplete to complete or bad, and after that further bytes are ignored. m_buffer first
 * holds the head and then body bytes, so each step must remove what it has used.
 */
#include "localhttprequest.h"

#include <QFileDevice>
#include <QList>
#include <QUrl>

// May be called from inside the head check: feed() sees the changed state and stops before the
// body. Clearing the buffer drops body bytes that came along with the head.
LocalHttpRequest::State LocalHttpRequest::refuse(int status, const QString &reason)
{
    m_state = State::Bad;
    m_badStatus = status;
    m_badReason = reason;
    m_buffer.clear();
    return m_state;
}

LocalHttpRequest::State LocalHttpRequest::feed(const QByteArray &bytes)
{
    if (m_state != State::Incomplete)
        return m_state;
    m_buffer += bytes;
    if (!m_headRead) {
        const int end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_buffer.size() > kMaxHeadBytes)
                return refuse(431, QStringLiteral("request head too large"));
            return m_state;
        }
        // One feed can bring an oversized head together with its end, so the size is checked here
        // as well.
        if (end > kMaxHeadBytes)
            return refuse(431, QStringLiteral("request head too large"));
        const QByteArray head = m_buffer.left(end);
        m_buffer.remove(0, end + 4);
        if (readHead(head) == State::Bad)
            return m_state;
        // Set before the check is called, because limitBody() does nothing until the head counts
        // as read.
        m_headRead = true;
        if (m_headCheck) {
            m_headCheck(*this);
            if (m_state != State::Incomplete)
                return m_state;
        }
    }
    // Also runs when no body bytes have come: a request that announces no body is complete at
    // once.
    return takeBody();
}

void LocalHttpRequest::setBodyFile(QFileDevice *file)
{
    m_bodyFile = file;
}

LocalHttpRequest::State LocalHttpRequest::takeBody()
{
    const bool kept = !m_bodyFile && !m_discardBody; // in memory, in m_buffer until complete
    // A kept body is still whole in m_buffer, so adding m_bodyReceived would count it twice: of 10
    // bytes, 6 and then 4 would come to 16 and be refused. A body written or dropped leaves the
    // buffer empty each time, so there the earlier bytes must be added.
    if ((kept ? 0 : m_bodyReceived) + m_buffer.size() > m_bodyLength)
        return refuse(400, QStringLiteral("more bytes than the announced length"));
    if (!kept) {
        // Written through at once: the body is on disk, not in a buffer.
        if (m_bodyFile && !m_buffer.isEmpty()
            && (m_bodyFile->write(m_buffer) != qint64(m_buffer.size()) || !m_bodyFile->flush()))
            return refuse(
                507, QStringLiteral("the body cannot be stored: ") + m_bodyFile->errorString());
        m_bodyReceived += m_buffer.size();
        m_buffer.clear();
        if (m_bodyReceived < m_bodyLength)
            return m_state;
        if (m_bodyFile && !m_bodyFile->flush())
            return refuse(
                507, QStringLiteral("the body cannot be stored: ") + m_bodyFile->errorString());
        m_state = State::Complete;
        return m_state;
    }
    m_bodyReceived = m_buffer.size();
    if (m_buffer.size() < m_bodyLength)
        return m_state;
    m_body = m_buffer;
    m_buffer.clear();
    m_state = State::Complete;
    return m_state;
}

// A body of exactly maxBytes passes. Before the head is read the call changes nothing.
LocalHttpRequest::State LocalHttpRequest::limitBody(qint64 maxBytes)
{
    if (m_state != State::Bad && m_headRead && m_bodyLength > maxBytes)
        return refuse(413, QStringLiteral("body too large for its request"));
    return m_state;
}

// Success returns the unchanged incomplete state, since the body is still to be taken; feed()
// looks only for Bad.
LocalHttpRequest::State LocalHttpRequest::readHead(const QByteArray &head)
{
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    const QList<QByteArray> request = lines.takeFirst().split(' ');
    if (request.size() != 3)
        return refuse(400, QStringLiteral("bad request line"));
    m_method = request.at(0);
    m_target = request.at(1);
    const QByteArray version = request.at(2);
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return refuse(505, QStringLiteral("unsupported version"));
    if (m_method != "GET" && m_method != "HEAD" && m_method != "POST")
        return refuse(405, QStringLiteral("method not allowed: ") + QString::fromLatin1(m_method));
    if (!m_target.startsWith('/') || m_target.startsWith("//"))
        return refuse(400, QStringLiteral("target is not an absolute path"));

    // The query is split off before decoding, so an encoded "?" stays in the path: "/a%3Fb?x=1"
    // gives path "/a?b" and query "x=1".
    const int mark = m_target.indexOf('?');
    const QByteArray rawPath = mark < 0 ? m_target : m_target.left(mark);
    const QByteArray rawQuery = mark < 0 ? QByteArray() : m_target.mid(mark + 1);
    const QByteArray decoded = QByteArray::fromPercentEncoding(rawPath);
    // The zero byte is looked for after decoding, so that "%00" is found too.
    if (decoded.contains('\0') || rawPath.contains('#'))
        return refuse(400, QStringLiteral("bad path"));
    m_path = QString::fromUtf8(decoded);
    // Values stay encoded in QUrlQuery; "+" in a query means a blank in forms.
    QByteArray query = rawQuery;
    // A real plus sign arrives as "%2B" and is not touched by this.
    query.replace('+', "%20");
    m_query.setQuery(QString::fromLatin1(query));

    for (const QByteArray &line : qAsConst(lines)) {
        const int colon = line.indexOf(':');
        // Refuses a line with no colon, with an empty name or with a blank in the name, which
        // includes a continuation line that starts with a blank.
        if (colon <= 0 || line.left(colon).contains(' '))
            return refuse(400, QStringLiteral("bad header line"));
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        m_headers.insert(name, value);
    }
    // Only Content-Length tells takeBody() where a body ends; chunk framing would be taken for
    // content.
    if (m_headers.contains("transfer-encoding"))
        return refuse(501, QStringLiteral("chunked bodies are not taken"));
    if (m_headers.contains("content-length")) {
        bool number = false;
        const QByteArray text = m_headers.value("content-length");
        m_bodyLength = text.toLongLong(&number);
        // toLongLong() accepts a leading "+", so that is refused separately. A number too big for
        // 64 bits fails the conversion.
        if (!number || m_bodyLength < 0 || text.startsWith('+'))
            return refuse(400, QStringLiteral("bad content length"));
        if (m_bodyLength > kMaxBodyBytes)
            return refuse(413, QStringLiteral("body too large"));
        // Nothing here takes the body of a GET or HEAD: it would only hold the connection.
        if (m_bodyLength > 0 && m_method != "POST")
            return refuse(400, QStringLiteral("a body on a GET or HEAD"));
    }
    return m_state;
}
