/*
 * Starts the remote log: init with the product id and key runs first, then the parameters key_from
 * and client are set on the same shared instance.
 */
#include "app/Util/remotelog.h"

#include "app/Global/globalconstants.h"
#include "app/Util/appsettings.h"
#include "stavelog/stavelog.h"

#include <QByteArray>
#include <QString>

void initRemoteLog()
{
    const QByteArray key = AppSettings::remoteLogAppKey().toLatin1();
    Stavelog::instance()->init(AppSettings::kRemoteLogProductId, key.constData());
    const QByteArray from = QStringLiteral("zolp.%1.win").arg(QLatin1String(kAppVersion)).toUtf8();
    Stavelog::instance()->setCommonParam("key_from", from.constData());
    Stavelog::instance()->setCommonParam("client", "windows");
}
