#include "app/Util/classwebhosts.h"

#include "app/Global/globalconstants.h"

#include "roomcore/classroommodel.h"
#include "roomcore/configmanager.h"
#include "roomcore/datacenter.h"

#include <QUrl>

QStringList classWebHosts(const QString &classServerHost, const ClassroomModel &room)
{
    QStringList hosts = trustedWebHosts(classServerHost);
    for (const QString &address : { room.pptInfo.playerUrl, room.pptInfo.packageUrl,
                                    room.pptInfo.imageUrl, room.pptImageUrl }) {
        const QUrl url(address);
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            hosts.append(url.host());
    }
    hosts.removeAll(QString());
    hosts.removeDuplicates();
    return hosts;
}

QStringList classWebHosts()
{
    const QString server = QUrl(ConfigManager::instance()->getBaseServerUrl()).host();
    const std::shared_ptr<ClassroomModel> room = DataCenter::instance()->getClassroomModel();
    return room ? classWebHosts(server, *room) : trustedWebHosts(server);
}
