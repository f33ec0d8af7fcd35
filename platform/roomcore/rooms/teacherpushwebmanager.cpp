/*
 * Publishes what is pushed to the class, either a web page or a contest, as one state whose "kind"
 * field tells them apart. The three setters write to the same key, so a new announcement replaces
 * the one before, and clearInfo withdraws whichever is there.
 */
#include "teacherpushwebmanager.h"

#include "servertime.h"

namespace {

const QString kPushKey = QStringLiteral("push");
const QString kPushType = QStringLiteral("push");

} // namespace

TeacherPushWebManager *TeacherPushWebManager::instance()
{
    static TeacherPushWebManager manager;
    return &manager;
}

TeacherPushWebManager::TeacherPushWebManager() = default;

void TeacherPushWebManager::setWebInfoWithLocal(const QString &url, const QString &title,
                                                const QJsonObject &data, qint64 startTime)
{
    // Handed over as a callable, so the conversion to a map runs only if journal calls it.
    const auto fields = [&] {
        return data.toVariantMap();
    };
    journal("setWebInfoWithLocal", url, title, fields, startTime);
    // A double holds whole numbers exactly up to 2^53, far more than a time in seconds needs.
    publishState(kPushKey, kPushType,
                 { { QStringLiteral("kind"), QStringLiteral("web") },
                   { QStringLiteral("url"), url },
                   { QStringLiteral("title"), title },
                   { QStringLiteral("local"), data },
                   { QStringLiteral("startTime"), double(startTime) } });
}

void TeacherPushWebManager::setSurfInfo(const QString &url, const QString &title, qint64 time)
{
    journal("setSurfInfo", url, title, time);
    publishState(kPushKey, kPushType,
                 { { QStringLiteral("kind"), QStringLiteral("surf") },
                   { QStringLiteral("url"), url },
                   { QStringLiteral("title"), title },
                   { QStringLiteral("startTime"), double(time) } });
}

void TeacherPushWebManager::setInteractInfo(const QString &url)
{
    journal("setInteractInfo", url);
    if (!isTeacherRole() || url.isEmpty())
        return;
    // Title and local data are sent empty so that the body has the same fields as one from
    // setWebInfoWithLocal. The server time is in milliseconds and is cut to whole seconds:
    // 1700000012345 becomes 1700000012.
    publishState(
        kPushKey, kPushType,
        { { QStringLiteral("kind"), QStringLiteral("web") },
          { QStringLiteral("url"), url },
          { QStringLiteral("title"), QString() },
          { QStringLiteral("local"), QJsonObject() },
          { QStringLiteral("startTime"), double(ServerTime::instance()->getNowTime() / 1000) } });
}

void TeacherPushWebManager::clearInfo()
{
    journal("clearInfo");
    if (!isTeacherRole())
        return;
    // The state goes first, then "pushEnd" is sent as a separate message.
    clearState(kPushKey, kPushType);
    publish(QStringLiteral("pushEnd"));
}
