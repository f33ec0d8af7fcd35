/*
 * Turns a page load into a start report and a finish report in the remote log. The caller sets the
 * type, calls started(), then finished(); the type, address and start time are kept between the
 * calls.
 */
#include "Forms/Board/Module/webloadreport.h"

#include "BaseWidgets/dwebengineview.h"
#include "app/Util/commonhelper.h"
#include "roomcore/servertime.h"
#include "stavelog/stavelog.h"

#include <QJsonObject>

#include <glog/logging.h>

WebLoadReport::WebLoadReport(DWebEngineView *view, QObject *parent)
    : QObject(parent)
{
    // Never reset, so it stays true from the view's first load start onwards.
    connect(view, &DWebEngineView::loadStarted, this, [this] { m_loadStarted = true; });
    connect(view, &DWebEngineView::sigTimerout, this, [this] {
        // Set before the signal, because a slot called directly may run finished(), which reads
        // it.
        m_timedOut = true;
        emit timedOut();
    });
}

void WebLoadReport::started(const QString &url)
{
    m_url = url;
    m_startTime = ServerTime::instance()->getNowTime();
    m_timedOut = false;
    Stavelog::instance()->report(
        QStringLiteral("load_url_start"),
        jsonToString({ { QStringLiteral("type"), m_type }, { QStringLiteral("url"), url } }));
}

void WebLoadReport::finished(bool ok)
{
    LOG(INFO) << "onLoadFinished";
    QJsonObject report { { QStringLiteral("type"), m_type },
                         { QStringLiteral("success"), ok },
                         { QStringLiteral("url"), m_url } };
    if (!ok) {
        report.insert(QStringLiteral("started"), m_loadStarted);
        report.insert(QStringLiteral("error_code"), -1);
        report.insert(QStringLiteral("error_msg"),
                      m_timedOut ? QStringLiteral("timeout") : QStringLiteral("unknown"));
    }
    // Started at 1000 and finished at 3500 gives a cost of 2500.
    report.insert(QStringLiteral("cost"), ServerTime::instance()->getNowTime() - m_startTime);
    Stavelog::instance()->report(QStringLiteral("load_url_finish"), jsonToString(report));
}
