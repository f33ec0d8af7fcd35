/*
 * Turns each report into one JSON line, tells the observer and appends the line to the journal.
 * One mutex guards the product id, the common parameters and the warning flag. It is held through
 * the observer call and the file write, so lines from several threads of the process do not mix.
 */
#include "stavelog.h"

#include "stavelogobserver.h"

#include "utilcore/pathutil.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QMutexLocker>

#include <cstdio>

Stavelog *Stavelog::instance()
{
    static Stavelog log;
    return &log;
}

void Stavelog::init(const char *productId, const char *appKey)
{
    Q_UNUSED(appKey) // a credential for the remote service; kept nowhere
    QMutexLocker lock(&m_mutex);
    m_productId = QString::fromUtf8(productId ? productId : "");
}

void Stavelog::setCommonParam(const char *key, const char *value)
{
    if (!key)
        return;
    QMutexLocker lock(&m_mutex);
    m_common.insert(QString::fromUtf8(key), QString::fromUtf8(value ? value : ""));
}

void Stavelog::report(const char *event, const char *json)
{
    report(QString::fromUtf8(event ? event : ""), QString::fromUtf8(json ? json : ""));
}

void Stavelog::report(const QString &event, const QString &json)
{
    Report r;
    r.event = event;
    r.json = json;
    r.timeMs = QDateTime::currentMSecsSinceEpoch();

    QJsonObject line;
    line.insert(QStringLiteral("event"), event);
    // The text goes in as a string value and is not parsed. Invalid JSON therefore cannot spoil
    // the line, and line breaks inside it are escaped.
    line.insert(QStringLiteral("json"), json);
    line.insert(QStringLiteral("time"), double(r.timeMs));

    QMutexLocker lock(&m_mutex);
    r.common = m_common;
    QJsonObject common;
    for (auto it = m_common.cbegin(); it != m_common.cend(); ++it)
        common.insert(it.key(), it.value());
    line.insert(QStringLiteral("common"), common);
    line.insert(QStringLiteral("product"), m_productId);
    // Runs with m_mutex held, and the mutex is not recursive: an observer must not call report(),
    // init() or setCommonParam() from reported().
    StavelogObserver::notify(r);

    QFile file(journalPath());
    const QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    // The flush belongs to the test because QFile buffers: a full disk may show only when the
    // bytes leave the buffer.
    if (!file.open(QIODevice::Append | QIODevice::WriteOnly) || file.write(text) != text.size()
        || !file.flush())
        tellUnwritten(file);
}

// Called from report() with m_mutex held, which is what protects the flag.
void Stavelog::tellUnwritten(const QFile &file)
{
    // Once per run: a full disk fails every report after the first.
    if (m_toldUnwritten)
        return;
    m_toldUnwritten = true;
    std::fprintf(stderr, "stavelog: the reports cannot be written to %s (%s)\n",
                 qPrintable(file.fileName()), qPrintable(file.errorString()));
    std::fflush(stderr);
}

QString Stavelog::journalPath() const
{
    return PathUtil::getClassAppDataLogDir() + QStringLiteral("stavelog.jsonl");
}
