/*
 * Registers itself with glog on construction and removes itself on destruction, so a test can read
 * the matching messages logged in between from a list, in the order they came.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <glog/logging.h>

// Collects the glog lines that start with a prefix, for as long as it lives.
class GlogLines : public google::LogSink
{
public:
    explicit GlogLines(const QString &prefix)
        : m_prefix(prefix)
    {
        google::AddLogSink(this);
    }
    ~GlogLines() override { google::RemoveLogSink(this); }
    GlogLines(const GlogLines &) = delete;
    GlogLines &operator=(const GlogLines &) = delete;

    using google::LogSink::send;
    void send(google::LogSeverity, const char *, const char *, int, const google::LogMessageTime &,
              const char *message, size_t length) override
    {
        // The length bounds the text; no terminating null is relied on.
        const QString line = QString::fromUtf8(message, static_cast<int>(length));
        if (line.startsWith(m_prefix))
            lines << line;
    }

    QStringList lines;

private:
    QString m_prefix;
};
