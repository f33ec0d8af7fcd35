#include "configmanager.h"

#include "answerkeymanager.h"
#include "datacenter.h"
#include "roomcore/jsonnumber.h"
#include "roomcore/localclassserver.h"
#include "roominfoparser.h"
#include "servertime.h"
#include "syncaddress.h"
#include "teacherlocalvideomanager.h"
#include "uploader.h"
#include "usermanager.h"
#include "zrnetworkmanager.h"

#include "utilcore/pathutil.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

namespace {

const char kDefaultLocalRoomFile[] = ":/room/localroom.json";
const char kEmbeddedRoomFolder[] = ":/room";

// The program's folder, also before the application object exists (the render back end
// is chosen then); empty when it cannot be found.
QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return program.isEmpty() ? QString() : QFileInfo(program).absolutePath();
}

// The embedded room stands in for the class server, which answers the room information of
// the class asked for: of its descriptions (":/room/*.json") the one whose "liveId" is
// that class's, else the default class.  The default class wins for its own id: other
// descriptions of the same class (another layout) are taken only when named.
QString embeddedRoomFile(qint64 liveId)
{
    const auto idOf = [](const QString &path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return qint64(-1);
        qint64 id = -1;
        if (!JsonNumber::toInt64(
                QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("liveId")), 0,
                JsonNumber::kMaxExact, &id))
            return qint64(-1);
        return id;
    };
    const QString fallback = QLatin1String(kDefaultLocalRoomFile);
    if (idOf(fallback) == liveId)
        return fallback;
    QDirIterator it(QLatin1String(kEmbeddedRoomFolder), { QStringLiteral("*.json") }, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        if (idOf(path) == liveId)
            return path;
    }
    return fallback;
}

} // namespace

ConfigManager *ConfigManager::instance()
{
    static ConfigManager manager;
    return &manager;
}

ConfigManager::ConfigManager() = default;

void ConfigManager::setMasterPort(int port)
{
    journal("setMasterPort", port);
    m_masterPort = port;
}

void ConfigManager::setDebug(bool debug)
{
    journal("setDebug", debug);
    m_debug = debug;
}

bool ConfigManager::isLocalHost(const QString &host)
{
    const QString trimmed = host.trimmed();
    return trimmed.isEmpty() || trimmed.compare(QLatin1String("local"), Qt::CaseInsensitive) == 0;
}

void ConfigManager::init()
{
    journal("init");
    const int generation = ++m_generation;
    m_sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_playbackVideos.clear();
    if (isLocalHost(DataCenter::instance()->getConfigModel()->host)) {
        startClassServer();
        QTimer::singleShot(0, this, [this, generation]() { loadLocalRoom(generation); });
    } else {
        QTimer::singleShot(0, this, [this, generation]() { requestServerRoom(generation); });
    }
}

void ConfigManager::unInit()
{
    journal("unInit");
    ++m_generation;
}

void ConfigManager::setLocalMaterialFolder(const QString &folder)
{
    journal("setLocalMaterialFolder", folder);
    if (folder == m_materialFolder)
        return;
    m_materialFolder = folder;
    delete m_classServer; // the next init() starts one on the new folder
}

// Started once and kept while the program runs, so that every address handed out stays
// good; a server that cannot start leaves the room without material, as before.
void ConfigManager::startClassServer()
{
    if (m_materialFolder.isEmpty() || !QCoreApplication::instance())
        return;
    if (!m_classServer) {
        m_classServer = new LocalClassServer(m_materialFolder, QCoreApplication::instance());
        m_classServer->setUploadFolder(QDir::cleanPath(Uploader::localStoreFolder()));
        // Made now, so that it hears the students' keys from the class's start on.
        AnswerKeyManager *keys = AnswerKeyManager::instance();
        m_classServer->setAnswerCheck(
            [keys](const QString &userId, const QString &key) { return keys->holds(userId, key); });
    }
    if (!m_classServer->start())
        qWarning().noquote() << "the embedded room runs without its class server";
}

bool ConfigManager::runsLocalClassServer() const
{
    return m_classServer && m_classServer->isListening()
        && isLocalHost(DataCenter::instance()->getConfigModel()->host);
}

QByteArray ConfigManager::localClassMemberKey() const
{
    return runsLocalClassServer() ? m_classServer->memberKey() : QByteArray();
}

void ConfigManager::loadLocalRoom(int generation)
{
    if (generation != m_generation)
        return;
    // The test configuration may describe another room (the run scripts' options; a file
    // named by an absolute path: a relative one would name the working folder of whoever
    // started the program); else the program's description of the class asked for.
    QString path = getTestConfig(QStringLiteral("room")).trimmed();
    if (path.isEmpty()) {
        path = embeddedRoomFile(DataCenter::instance()->getClassroomModel()->liveId);
    } else if (!QDir::isAbsolutePath(path)) {
        fail(QStringLiteral("test configuration \"room\": %1 is not an absolute path").arg(path));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("local room description %1 cannot be read: %2")
                 .arg(path, file.errorString()));
        return;
    }
    QByteArray json = file.readAll();
    QJsonObject shared;
    // The embedded room has no broker of its own; the test configuration may name one,
    // so that clients on one machine (or a network) share a class.
    const QString sync = getTestConfig(QStringLiteral("sync"));
    if (!sync.isEmpty()) {
        QString error;
        if (!SyncAddress::parse(sync, nullptr, &error)) {
            fail(QStringLiteral("test configuration \"sync\": ") + error);
            return;
        }
        shared.insert(QStringLiteral("sync"), sync);
    }
    // The members' media of a class on that broker (media=webrtc): the programs then
    // send each other their pictures and voices instead of each drawing the others'.
    const QString media = getTestConfig(QStringLiteral("media")).trimmed();
    if (!media.isEmpty())
        shared.insert(QStringLiteral("media"), QJsonObject { { QStringLiteral("mode"), media } });
    // The programs of one class share its start: each would otherwise count the class
    // from its own start-up ("startOffsetMinutes"), and a late joiner's clock would lag.
    const QString classStart = getTestConfig(QStringLiteral("classStart")).trimmed();
    if (!classStart.isEmpty()) {
        bool ok = false;
        const qint64 startMs = classStart.toLongLong(&ok);
        if (!ok || startMs < 0 || startMs > JsonNumber::kMaxExact) {
            fail(QStringLiteral("test configuration \"classStart\" is not a time in ms: ")
                 + classStart);
            return;
        }
        shared.insert(QStringLiteral("startTime"), double(startMs));
    }
    // The effect template of the members' cameras, in place of the description's:
    // "none", or the class server's address of a template package (its name the file's).
    QJsonObject replaced;
    const QString effects = getTestConfig(QStringLiteral("effects")).trimmed();
    if (effects == QLatin1String("none")) {
        replaced.insert(QStringLiteral("effects"), QJsonValue::Null);
    } else if (!effects.isEmpty()) {
        const QString name = QFileInfo(QUrl(effects).path()).completeBaseName();
        replaced.insert(
            QStringLiteral("effects"),
            QJsonObject { { QStringLiteral("url"), effects }, { QStringLiteral("name"), name } });
    }
    // What the description says itself counts first, but for what the test configuration
    // replaces.
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (document.isObject() && (!shared.isEmpty() || !replaced.isEmpty())) {
        QJsonObject room = document.object();
        for (auto it = shared.begin(); it != shared.end(); ++it) {
            if (!room.contains(it.key()))
                room.insert(it.key(), it.value());
        }
        for (auto it = replaced.begin(); it != replaced.end(); ++it)
            room.insert(it.key(), it.value());
        json = QJsonDocument(room).toJson(QJsonDocument::Compact);
    }
    applyRoom(json);
}

void ConfigManager::requestServerRoom(int generation)
{
    if (generation != m_generation)
        return;
    QUrl url(getBaseServerUrl() + QStringLiteral("/api/classroom/info"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("liveId"),
                       QString::number(DataCenter::instance()->getClassroomModel()->liveId));
    url.setQuery(query);
    ZRNetworkManager::instance()->get(
        QNetworkRequest(url), [this, generation](QNetworkReply *reply) {
            if (generation != m_generation)
                return;
            if (reply->error() != QNetworkReply::NoError) {
                fail(QStringLiteral("room information request failed: ") + reply->errorString());
                return;
            }
            applyRoom(reply->readAll());
        });
}

void ConfigManager::applyRoom(const QByteArray &json)
{
    const std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel();
    RoomInfoParser::Result room;
    QString error;
    // Addresses of the description that begin with "/" name the class server's files:
    // the embedded room's own server, or a class server's.
    if (!RoomInfoParser::parse(json, ServerTime::instance()->getNowTime(), model.get(), &room,
                               &error, getBaseServerUrl())) {
        fail(error);
        return;
    }

    UserManager *users = UserManager::instance();
    users->setTeacherId(room.teacher.userId);
    users->setMaxGoonCount(model->maxGoOnCount);
    if (isTeacherRole()) {
        users->setUserId(room.teacher.userId);
    } else {
        // The student whose nickname matches, else the first one listed.
        QString userId = room.students.isEmpty() ? QStringLiteral("student-local")
                                                 : room.students.first().userId;
        for (const User &student : qAsConst(room.students)) {
            if (!users->nickName().isEmpty() && student.nickname == users->nickName()) {
                userId = student.userId;
                break;
            }
        }
        users->setUserId(userId);
    }

    QMap<int, VideoInfo> videos;
    for (const VideoInfo &video : qAsConst(model->videoList))
        videos.insert(videos.size(), video);
    TeacherLocalVideoManager::instance()->setVideoMap(videos);

    m_playbackVideos = room.playbackVideos;
    if (m_classServer)
        m_classServer->setRoom(room.teacher.userId, room.students.size());
    qInfo().noquote() << "room information ready, live id" << model->liveId;
    if (room.playback)
        emit sigLivePlayBack();
    else
        emit sigRoomInfoReady();
}

void ConfigManager::fail(const QString &reason)
{
    qWarning().noquote() << "room information error:" << reason;
    emit sigRoomInfoError(reason);
}

std::shared_ptr<ClassroomModel> ConfigManager::getRoomInfo() const
{
    return DataCenter::instance()->getClassroomModel();
}

QString ConfigManager::getBaseServerUrl() const
{
    QString host = DataCenter::instance()->getConfigModel()->host.trimmed();
    if (isLocalHost(host)) {
        if (runsLocalClassServer())
            return m_classServer->baseUrl();
        return QStringLiteral("http://127.0.0.1"); // no server runs for the room
    }
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    if (host.contains(QLatin1String("://")))
        return host;
    return QStringLiteral("https://") + host;
}

QString ConfigManager::getBaseInteractUrl() const
{
    return getBaseServerUrl() + QStringLiteral("/interact");
}

QVector<ClassroomModel::QuestionItem> ConfigManager::getInteractivePages() const
{
    return DataCenter::instance()->getClassroomModel()->questionList;
}

void ConfigManager::setStudentPPTInfo(const PPTInfo &info)
{
    journal("setStudentPPTInfo", info.resourceId, info.name);
    DataCenter::instance()->getClassroomModel()->pptInfo = info;
}

QString ConfigManager::getTestConfig(const QString &key, const QString &configDir)
{
    if (key.isEmpty())
        return QString();
    // Only absolute folders: a relative or empty one would name the working folder, which
    // belongs to whoever started the program.
    QStringList folders;
    if (QDir::isAbsolutePath(configDir) && QFileInfo(configDir).isDir())
        folders << configDir;
    folders << programFolder() << PathUtil::getClassAppDataDir();
    for (const QString &folder : qAsConst(folders)) {
        if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
            continue;
        const QString path = QDir(folder).filePath(QStringLiteral("testconfig.ini"));
        if (!QFileInfo::exists(path))
            continue;
        const QString value = QSettings(path, QSettings::IniFormat).value(key).toString();
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

int ConfigManager::getTestConfigMs(const QString &key, int fallbackMs)
{
    bool ok = false;
    const int value = getTestConfig(key).trimmed().toInt(&ok);
    return ok && value > 0 ? value : fallbackMs;
}

void ConfigManager::resetState()
{
    ++m_generation;
    m_masterPort = 0;
    m_debug = false;
    m_sessionId.clear();
    m_playbackVideos.clear();
    m_materialFolder.clear();
    delete m_classServer;
}
