#pragma once

#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrlQuery>

#include <functional>

class QFileDevice;

// One HTTP/1.x request as it arrives on a connection of the embedded room's class server,
// read in one place.  Bytes are fed as they come; once the head and the body its
// "Content-Length" announces are in, the request is complete.  Anything else is refused
// with the status to answer and a reason for the log: a head without a request line, a
// method other than GET, HEAD or POST, a target that is not an absolute path, a version
// other than HTTP/1.0 or 1.1, a header line without a name, a length that is not a
// number, a chunked body, a body on a GET or HEAD, a head over kMaxHeadBytes or a body over
// kMaxBodyBytes.
// Its owner may look at the head before any of the body is taken (setHeadCheck): refuse
// the request there, or send the body to a file (setBodyFile) or nowhere (discardBody)
// instead of keeping it in memory.
class ROOMCORE_EXPORT LocalHttpRequest
{
public:
    enum class State { Incomplete, Complete, Bad };

    static constexpr int kMaxHeadBytes = 16 * 1024;
    static constexpr qint64 kMaxBodyBytes = 32 * 1024 * 1024;

    State feed(const QByteArray &bytes);
    // Called once, as soon as the head is in and before any byte of the body is taken.
    void setHeadCheck(std::function<void(LocalHttpRequest &)> check)
    {
        m_headCheck = std::move(check);
    }
    // Refuses the request with the status to answer and a reason for the log.
    State refuse(int status, const QString &reason);
    // The body is written to `file` (open for writing, not owned) as it comes, not kept:
    // body() stays empty.  A write that fails refuses the request with 507.
    void setBodyFile(QFileDevice *file);
    QFileDevice *bodyFile() const { return m_bodyFile; }
    // The body is counted as it comes and dropped: body() stays empty.
    void discardBody() { m_discardBody = true; }
    bool headRead() const { return m_headRead; }
    // The body's length as the head announces it, and how much of it came so far.
    qint64 bodyLength() const { return m_bodyLength; }
    qint64 bodyReceived() const { return m_bodyReceived; }
    // Once the head is in (path() is known then): a body announced longer than `maxBytes`
    // (what the request's route takes) is refused with 413 before it comes in.
    State limitBody(qint64 maxBytes);
    State state() const { return m_state; }

    // Filled once the request is complete.
    QByteArray method() const { return m_method; }
    QByteArray target() const { return m_target; } // as sent, still percent-encoded
    QString path() const { return m_path; } // percent-decoded
    QUrlQuery query() const { return m_query; }
    // A header's value (names are matched in any case); empty when absent.
    QByteArray header(const QByteArray &name) const { return m_headers.value(name.toLower()); }
    QByteArray body() const { return m_body; }

    // Filled when the request is refused.
    int badStatus() const { return m_badStatus; }
    QString badReason() const { return m_badReason; }

private:
    State takeBody();
    State readHead(const QByteArray &head);

    State m_state = State::Incomplete;
    QByteArray m_buffer;
    bool m_headRead = false;
    qint64 m_bodyLength = 0;
    qint64 m_bodyReceived = 0;
    std::function<void(LocalHttpRequest &)> m_headCheck;
    QFileDevice *m_bodyFile = nullptr;
    bool m_discardBody = false;
    QByteArray m_method;
    QByteArray m_target;
    QString m_path;
    QUrlQuery m_query;
    QHash<QByteArray, QByteArray> m_headers;
    QByteArray m_body;
    int m_badStatus = 0;
    QString m_badReason;
};
