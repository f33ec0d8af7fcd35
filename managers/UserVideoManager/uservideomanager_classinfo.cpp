// The seat manager's question to the class server: how many students the class has and
// who teaches it.
#include "managers/UserVideoManager/uservideomanager.h"

#include "app/Global/globalconstants.h"
#include "managers/UserVideoManager/classinforeply.h"
#include "roomcore/classroommodel.h"
#include "roomcore/configmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/zrnetworkmanager.h"

#include <QDebug>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// After the last of a burst of joins.
constexpr int kClassInfoDelayMs = 300;

} // namespace

// Each call restarts the same single-shot timer, so a burst of joins ends in one request, 300 ms
// after the last. Calls at 0, 100 and 250 ms lead to one updateClassInfo() at about 550 ms.
void UserVideoManager::requestClassInfoSoon()
{
    // Created at the first call and then kept, with the manager as its parent, which deletes it.
    if (!m_classInfoTimer) {
        m_classInfoTimer = new QTimer(this);
        m_classInfoTimer->setSingleShot(true);
        connect(m_classInfoTimer, &QTimer::timeout, this, &UserVideoManager::updateClassInfo,
                Qt::UniqueConnection);
    }
    m_classInfoTimer->start(kClassInfoDelayMs);
}

// Without a classroom model the request still goes out, with 0 as the live id.
void UserVideoManager::updateClassInfo()
{
    const std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel();
    const QString url = ConfigManager::instance()->getBaseServerUrl()
        + currentStudentPath.arg(model ? model->liveId : 0).arg(QLatin1String(kAppVersion));
    ZRNetworkManager::instance()->get(
        QNetworkRequest(QUrl(url)),
        [this, url](QNetworkReply *reply) { onClassInfoReply(reply, url); });
}

// The body is logged before the error test, so a failed transfer leaves its text in the log too.
// The model stays untouched unless the reply was readable and not refused.
void UserVideoManager::onClassInfoReply(QNetworkReply *reply, const QString &url)
{
    const QByteArray body = reply->readAll();
    qInfo().noquote() << "update student info: " + QString::fromUtf8(body);
    if (reply->error() != QNetworkReply::NoError)
        return;
    const ClassInfoReply info = ClassInfoReply::parse(body);
    if (info.status == ClassInfoReply::Status::Unreadable) {
        qWarning().noquote() << "update student info failed,url:" << url << ","
                             << int(reply->error()) << "," << info.message;
        return;
    }
    if (info.status == ClassInfoReply::Status::Refused) {
        qWarning().noquote() << "update student error message: " + info.message;
        return;
    }
    // Fetched again rather than carried over from the request, as the model may have changed while
    // the reply was under way.
    const std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel();
    if (model)
        model->studentTotal = info.studentTotal;
    // An empty id leaves the known teacher in place. The model keeps the id with a leading '#',
    // while checkTeacherId() gets it bare: "42" is stored as "#42".
    if (!info.teacherUserId.isEmpty()) {
        if (model)
            model->teacherId = QLatin1Char('#') + info.teacherUserId;
        checkTeacherId(info.teacherUserId);
    }
    emit sigStudentTotalNumber();
}
