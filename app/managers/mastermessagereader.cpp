#include "mastermessagereader.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <glog/logging.h>

namespace {

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

MasterMessageReader::MasterMessageReader(int maxMessageBytes)
    : m_maxMessageBytes(qMax(2, maxMessageBytes))
{ }

void MasterMessageReader::reset()
{
    m_buffer.clear();
    m_closers.clear();
    m_inString = false;
    m_escaped = false;
}

void MasterMessageReader::drop(const QString &reason, QStringList *dropped) const
{
    LOG(WARNING) << "client socket data dropped: " << reason.toStdString();
    if (dropped)
        dropped->append(reason);
}

QVector<QJsonObject> MasterMessageReader::feed(const QByteArray &bytes, QStringList *dropped)
{
    QVector<QJsonObject> messages;
    int outside = 0; // bytes between values that are not white space
    for (const char c : bytes) {
        if (m_closers.isEmpty()) {
            if (c == '{' || c == '[') {
                m_buffer.append(c);
                m_closers.append(c == '{' ? '}' : ']');
            } else if (!isJsonSpace(c)) {
                ++outside;
            }
            continue;
        }

        if (c == '\0') {
            drop(QStringLiteral("zero byte inside a message"), dropped);
            reset();
            continue;
        }
        m_buffer.append(c);
        if (m_inString) {
            if (m_escaped)
                m_escaped = false;
            else if (c == '\\')
                m_escaped = true;
            else if (c == '"')
                m_inString = false;
        } else if (c == '"') {
            m_inString = true;
        } else if (c == '{' || c == '[') {
            m_closers.append(c == '{' ? '}' : ']');
        } else if (c == '}' || c == ']') {
            if (c != m_closers.back()) {
                drop(QStringLiteral("mismatched bracket in a value of %1 bytes")
                         .arg(m_buffer.size()),
                     dropped);
                reset();
                continue;
            }
            m_closers.chop(1);
            if (m_closers.isEmpty()) {
                QJsonParseError error;
                const QJsonDocument document = QJsonDocument::fromJson(m_buffer, &error);
                if (error.error != QJsonParseError::NoError)
                    drop(QStringLiteral("unreadable JSON: ") + error.errorString(), dropped);
                else if (!document.isObject())
                    drop(QStringLiteral("not a JSON object"), dropped);
                else
                    messages.append(document.object());
                reset();
                continue;
            }
        }
        if (m_buffer.size() > m_maxMessageBytes) {
            drop(QStringLiteral("message longer than %1 bytes").arg(m_maxMessageBytes), dropped);
            reset();
        }
    }
    if (outside > 0)
        drop(QStringLiteral("%1 bytes outside a JSON object").arg(outside), dropped);
    return messages;
}
