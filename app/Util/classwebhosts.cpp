/*
 * Collects the hosts and origins that the slide view may show. The two-argument form joins the
 * fixed service hosts with the origins of the class server and the slide addresses; the form
 * without arguments feeds it the current configuration and room, then adds the teacher's server.
 */
#include "app/Util/classwebhosts.h"

#include "app/Global/globalconstants.h"

#include "roomcore/classaccessmanager.h"
#include "roomcore/classroommodel.h"
#include "roomcore/configmanager.h"
#include "roomcore/datacenter.h"

#include <QUrl>

namespace {

// "scheme://host:port" of a web address; empty for anything else.
QString originOf(const QString &address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        return QString();
    // An https address without a port is written with 443, so it gives the same origin as one that
    // names :443 and the two count as duplicates.
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    return QStringLiteral("%1://%2:%3").arg(scheme, url.host().toLower()).arg(port);
}

} // namespace

QStringList classWebHosts(const QString &classServerUrl, const ClassroomModel &room)
{
    // No class server is passed here: it is added by its origin below, so that its port counts,
    // and blank entries are removed at the end.
    QStringList hosts = trustedWebHosts(QString());
    hosts.append(originOf(classServerUrl));
    for (const QString &address : { room.pptInfo.playerUrl, room.pptInfo.packageUrl,
                                    room.pptInfo.imageUrl, room.pptImageUrl })
        hosts.append(originOf(address));
    hosts.removeAll(QString());
    hosts.removeDuplicates();
    return hosts;
}

QStringList classWebHosts()
{
    // Lets the list be built while there is no room model yet.
    static const ClassroomModel noRoom;
    const QString server = ConfigManager::instance()->getBaseServerUrl();
    const std::shared_ptr<ClassroomModel> room = DataCenter::instance()->getClassroomModel();
    QStringList hosts = classWebHosts(server, room ? *room : noRoom);
    // The teacher's embedded server, whose material a member's program shows.
    const QString teacherServer = ClassAccessManager::instance()->teacherOrigin();
    if (!teacherServer.isEmpty() && !hosts.contains(teacherServer))
        hosts.append(teacherServer);
    return hosts;
}
