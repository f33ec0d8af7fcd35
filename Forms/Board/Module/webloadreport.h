#pragma once

#include <QObject>
#include <QString>

class DWebEngineView;

// The remote-log reports of a courseware page's loads: "load_url_start" when a load
// begins and "load_url_finish" with its outcome, each a compact JSON object with the kind
// of page ("type") and the page address as the room named it ("url").  A load that failed
// says whether the view had ever started one ("started") and why: "timeout" when the
// view's first-load watchdog ran out (which also counts as the load's end), else
// "unknown"; "cost" is the time in server milliseconds since the load began.
class WebLoadReport : public QObject
{
    Q_OBJECT
public:
    // Follows the view's load signals (the watchdog reports a failed load at once).
    WebLoadReport(DWebEngineView *view, QObject *parent);

    // The kind of page named in the reports that follow ("pushweb", "chess", ...).
    void setType(const QString &type) { m_type = type; }
    // A load of url begins now.
    void started(const QString &url);
    // The load ended (ok true: the page loaded).
    void finished(bool ok);

signals:
    // The watchdog ran out: the load counts as failed (the view's loadFinished may still
    // come later).
    void timedOut();

private:
    QString m_type;
    QString m_url;
    qint64 m_startTime = 0;
    bool m_loadStarted = false;
    bool m_timedOut = false;
};
