#pragma once

#include "stavelog_global.h"

#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QString>

class QFile;

// The remote-log reporter.  Reports are kept as JSON lines in a local file
// ("stavelog.jsonl" in the log folder); each line holds the event, its JSON text, the
// common parameters in force and the time, and told to the installed StavelogObserver.
// Nothing leaves the machine.  When the file
// cannot take a report (a full disk), standard error says so once.  The
// application key is a credential and is never written out.
class STAVELOG_EXPORT Stavelog
{
public:
    struct Report
    {
        QString event;
        QString json;
        QMap<QString, QString> common;
        qint64 timeMs = 0;
    };

    static Stavelog *instance();

    void init(const char *productId, const char *appKey);

    void setCommonParam(const char *key, const char *value);

    void report(const char *event, const char *json);
    void report(const QString &event, const QString &json);

    // The file the reports are appended to.
    QString journalPath() const;

private:
    // Says on standard error, once, that the file could not take a report.
    void tellUnwritten(const QFile &file);

    Stavelog() = default;

    mutable QMutex m_mutex;
    bool m_toldUnwritten = false;
    QString m_productId;
    QMap<QString, QString> m_common;
};
