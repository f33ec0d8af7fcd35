/*
 * Carries the parsed command line into the shared models and wires up the parts the classroom
 * windows need. Each publish function fills a fresh model completely before handing it to
 * DataCenter, so readers do not meet a half-filled one. sessionRecording() makes the recording on
 * demand, and installScreenLayer() passes that same object to each overlay it builds.
 */
#include "app/startup/startup.h"

#include "app/Util/windowsmanager.h"
#include "app/cmdline/clientcredential.h"
#include "app/cmdline/cmdline.h"

#include "Forms/ScreenShare/screenlayer.h"
#include "Forms/ScreenShare/x11screensource.h"
#include "app/managers/classroommanager.h"
#include "managers/RecordManager/classrecording.h"

#include "roomcore/datacenter.h"
#include "roomcore/memberrole.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/usermanager.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <glog/logging.h>

namespace Startup {

QString instanceIdForRole(int role)
{
    return MemberRole::isStudent(role) ? QStringLiteral("TarvinClassStudent")
                                       : QStringLiteral("TarvinClassTeacher");
}

QString publishUserInfo(const cmdline::parser &parser)
{
    auto model = std::make_shared<UserInfoModel>();
    model->role = parser.get<int>("role");
    model->nickname = QString::fromStdString(parser.get<std::string>("nickname"));
    DataCenter::instance()->setUserInfoModel(model);

    // The model keeps the number as given while UserManager gets one of two values: role 5 stays 5
    // in the model but becomes Teacher here.
    UserManager::instance()->setRole(MemberRole::isStudent(model->role) ? MemberRole::Student
                                                                        : MemberRole::Teacher);
    UserManager::instance()->setNickName(model->nickname);
    LOG(INFO) << "nickname:" << model->nickname.toStdString();
    return instanceIdForRole(model->role);
}

void publishConfig(const cmdline::parser &parser)
{
    auto model = std::make_shared<ConfigModel>();

    // The server group is filled in a copy and assigned as a whole.
    ConfigServerGroup group;
    group.host = QString::fromStdString(parser.get<std::string>("host"));
    group.env = QString::fromStdString(parser.get<std::string>("env"));
    group.cookies = ClientCredential::resolve(parser.get<std::string>("cookies"));
    group.masterPort = parser.get<int>("port");
    // The cast limits the assignment to the server-group base of the model; the model's own fields
    // are set separately below.
    static_cast<ConfigServerGroup &>(*model) = group;

    model->devices = parser.get<int>("devices");
    model->opengl = QString::fromStdString(parser.get<std::string>("opengl"));
    // Any non-zero value turns debug on, whereas preview in publishClassroom() needs exactly 1.
    model->debug = parser.get<int>("debug") != 0;
    DataCenter::instance()->setConfigModel(model);
}

void publishClassroom(const cmdline::parser &parser)
{
    auto model = std::make_shared<ClassroomModel>();
    // The id arrives as text and becomes a 64-bit number; text that is not a number gives 0.
    model->liveId = QString::fromStdString(parser.get<std::string>("id")).toLongLong();
    model->preview = parser.get<int>("preview") == 1;
    // Outside a preview the option is not read and the model keeps its initial nextLiveTime.
    if (model->preview)
        model->nextLiveTime = parser.get<long long>("nextLiveTime");
    DataCenter::instance()->setClassroomModel(model);
}

// The application keeps only pointers to the translators, so the caller must keep both alive for
// as long as their texts are wanted.
bool installTranslations(QCoreApplication &app, QTranslator &clientTranslator,
                         QTranslator &widgetsTranslator, const QStringList &uiLanguages,
                         const QString &folder)
{
    bool installed = false;
    for (const QString &language : uiLanguages) {
        QString name = QLocale(language).name();
        // This overrides the locale just computed, so only the length of uiLanguages matters: an
        // empty list tries nothing, and two entries try the same file twice if the first load
        // fails.
        name = QStringLiteral("zh_CN"); // the client always loads Chinese
        if (clientTranslator.load(QStringLiteral("TarvinClass_") + name, folder)) {
            app.installTranslator(&clientTranslator);
            installed = true;
            break;
        }
    }
    widgetsTranslator.load(QStringLiteral("widgets"), folder);
    // Qt asks the most recently installed translator first, so a text found in both files comes
    // from widgets.
    app.installTranslator(&widgetsTranslator);
    return installed;
}

bool installQtTranslations(QCoreApplication &app, QTranslator &qtTranslator, const QString &folder)
{
    const QString from
        = folder.isEmpty() ? QLibraryInfo::location(QLibraryInfo::TranslationsPath) : folder;
    if (!qtTranslator.load(QStringLiteral("qtbase_zh_CN"), from)) {
        LOG(WARNING) << "Qt translations qtbase_zh_CN not found in " << from.toStdString();
        return false;
    }
    app.installTranslator(&qtTranslator);
    return true;
}

ClassRecording *sessionRecording()
{
    // One for the run, the session's: it lives as long as the session manager.
    static QPointer<ClassRecording> recording;
    // The QPointer turns null when the recording is destroyed, so a later call builds a new one
    // instead of returning a dangling pointer.
    if (recording)
        return recording;
    ClassroomManager *session = ClassroomManager::instance();
    recording = new ClassRecording(session);
    // The recording asks the session each time instead of keeping its own flag. The raw session
    // pointer holds because the recording does not outlive the session.
    recording->setStartedQuery([session] { return session->isRecording(); });
    // The two connections run in opposite directions: a start request goes to the session, and the
    // session's sigRecord is passed on as the recording's own signal.
    QObject::connect(recording.data(), &ClassRecording::sigStartRequested, session,
                     &ClassroomManager::onRecord);
    QObject::connect(session, &ClassroomManager::sigRecord, recording.data(),
                     &ClassRecording::sigRecord);
    return recording;
}

void installScreenLayer()
{
    // Captured as a QPointer because the factory runs later, when a share starts; if the recording
    // is gone by then, the layer gets null and not a stale address.
    QPointer<ClassRecording> recording = sessionRecording();
    WindowsManager::instance()->setScreenLayerFactory([recording]() -> IScreenLayer * {
        auto *layer = new ScreenLayer(nullptr);
        layer->setClassRecording(recording);
        return layer;
    });
    // The engine of type 1 captures the shared screen itself, with the share's own copies.
    RtcEngineManager::instance()->setScreenSource(std::make_shared<X11ScreenSource>());
}

void setUpRemoteDebugging(bool debug)
{
    if (!debug)
        return;
    // The web engine reads this variable when it starts, so the call has to come before the first
    // web view or profile is made.
    qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "8898");
    LOG(INFO) << "web remote debugging on port 8898";
}

} // namespace Startup
