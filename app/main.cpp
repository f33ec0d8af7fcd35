// Entry point of TarvinClass: start-up in its fixed order, the event loop, shut-down.

#include "BaseWidgets/dsharedglcontext.h"
#include "BaseWidgets/dwebpagepolicy.h"
#include "app/cmdline/clientcredential.h"
#include "app/cmdline/clientoptions.h"
#include "app/cmdline/cmdline.h"
#include "app/Controls/appstyle.h"
#include "app/Controls/dpiutil.h"
#include "app/Global/globalconstants.h"
#include "app/Util/classwebhosts.h"
#include "app/Util/commonhelper.h"
#include "app/Util/crashreporter.h"
#include "app/Util/logflusher.h"
#include "app/Util/logging.h"
#include "app/Util/mediaenvironment.h"
#include "app/Util/nativeeventfilter.h"
#include "app/Util/remotelog.h"
#include "app/Util/renderbackend.h"
#include "app/Util/signalbridge.h"
#include "app/Util/windowsmanager.h"
#include "app/managers/classroommanager.h"
#include "app/startup/startup.h"

#include "qtsingleapplication/qtsingleapplication.h"
#include "roomcore/configmanager.h"
#include "roomcore/configmodel.h"
#include "roomcore/cpumonitor.h"
#include "roomcore/datacenter.h"
#include "roomcore/localclassaccess.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtctypes.h"
#include "roomcore/servertime.h"
#include "roomcore/zrnetworkmanager.h"
#include "utilcore/pathutil.h"

#include <QDir>
#include <QIcon>
#include <QLocale>
#include <QSslSocket>
#include <QTranslator>
#include <QUrl>

#include <glog/logging.h>

#include <memory>

int main(int argc, char *argv[])
{
    // 1. Types that cross threads, before anything can queue a signal; the media
    // framework's feature ranks, before the first player.
    Roomcore::registerRtcMetaTypes();
    MediaEnvironment::prepare();

    // 2-3. Logging and the arguments.
    const QString logFolder = setupLogging();
    logArguments(argc, argv);

    // 4. Command line; the cookies may come from the environment instead.
    cmdline::parser parser;
    try {
        declareClientOptions(parser);
        const std::vector<std::string> arguments
            = ClientCredential::parserArguments(argc, argv, qgetenv(ClientCredential::kVariable));
        std::vector<const char *> argumentTexts;
        for (const std::string &argument : arguments)
            argumentTexts.push_back(argument.c_str());
        const std::string error
            = parser.parse_check(int(argumentTexts.size()), argumentTexts.data());
        const int devices = parser.get<int>("devices");
        if (!error.empty() && devices <= DeviceModeClass) {
            LOG(ERROR) << "check arguments error: " << error;
            return 1;
        }
    } catch (...) {
        LOG(ERROR) << "parser args error";
        return 1;
    }

    // 5. What the TLS library offers; nothing depends on it.
    LOG(INFO) << "check arguments success!";
    LOG(INFO) << "ssl support: ...";
    LOG(INFO) << QSslSocket::sslLibraryBuildVersionString().toStdString();
    LOG(INFO) << (QSslSocket::supportsSsl() ? 1 : 0);
    LOG(INFO) << QSslSocket::sslLibraryVersionString().toStdString();
    LOG(INFO) << "check ssl support over";

    // 6-8. The three models, handed to Roomcore.
    const QString instanceId = Startup::publishUserInfo(parser);
    Startup::publishConfig(parser);
    Startup::publishClassroom(parser);

    // 9. Old cache entries.
    removeOldEntries(PathUtil::getClassAppDataPptDir());
    removeOldEntries(PathUtil::getClassAppDataVideoDir());
    removeOldEntries(PathUtil::getClassAppDataPPTImageDir());
    removeOldEntries(PathUtil::getClassAppDataChatImageDir());

    // 10.
    const auto config = DataCenter::instance()->getConfigModel();
    ConfigManager::instance()->setMasterPort(config->masterPort);
    ConfigManager::instance()->setDebug(config->debug);

    // 11-12. Render back end and style, both before the application object exists.
    const QString backend = chooseRenderBackend(config->opengl);
    AppStyle::setApplicationStyle();

    // 13. The single-instance application.  The web engine keeps its same-origin rules:
    // local courseware gets what it needs through its view's settings (DWebEngineView).
    LOG(INFO) << "single application check...";
    // The shared OpenGL context is made once the first window is drawn, or by the first
    // web view (DSharedGlContext), not with the application.
    DSharedGlContext::reserve();
    int appArgc = argc;
    auto app = std::make_unique<QtSingleApplication>(instanceId, appArgc, argv);

    // 14. Too old a desktop OpenGL (probed on the first start, whose answer is kept):
    // start again in this process (the next start falls back).  The application object
    // goes first, with its single-instance lock.
    if (!checkOpenGL(backend)) {
        LOG(INFO) << "OpenGL version is too old";
        app.reset();
        // Standard input gave its line already: the next start finds it in the environment.
        if (parser.get<std::string>("cookies") == ClientCredential::kFromElsewhere)
            qputenv(ClientCredential::kVariable, config->cookies.toUtf8());
        restartWithD3d(argc, argv);
        return 0;
    }

    // 15.
    Startup::setUpRemoteDebugging(config->debug);
    app->setWindowIcon(QIcon(QStringLiteral(":/common/res/default/common/icon.ico")));

    // 16. One instance per role.
    if (app->isRunning()) {
        LOG(INFO) << instanceId.toStdString() << " is existed,return!";
        app.reset();
        return 10018;
    }

    // 17.
    CPUMonitor::instance()->initialize();
    DpiUtil::init();
    LOG(INFO) << "single application success!";
    app->setApplicationName(instanceId);

    // Buffered log lines reach the files every few seconds, also when nothing more is
    // logged; a termination signal ends the run the way leaving the class does.
    LogFlusher logFlusher;
    SignalBridge signalBridge;
    QObject::connect(&signalBridge, &SignalBridge::sigTerminationRequested, &signalBridge,
                     [](int signalNumber) {
                         ClassroomManager::instance()->onTerminationRequested(signalNumber);
                     });

    // 18-19. Pointer filter and crash reporter (whose result is not looked at).
    NativeEventFilter nativeEventFilter;
    app->installNativeEventFilter(&nativeEventFilter);
    Startup::installScreenLayer();
    installCrashReporter(logFolder + QStringLiteral("dumps"));

    // 20. The display auto-rotation preference exists only on Windows; nothing to do here.

    // 21. Application style sheet, unchanged.
    AppStyle::installStyleSheet(*app);

    // 22. Translations.
    const QString translationFolder
        = QDir::cleanPath(QCoreApplication::applicationDirPath()) + QStringLiteral("/translations");
    LOG(INFO) << "load languages " << translationFolder.toStdString();
    QTranslator clientTranslator;
    QTranslator widgetsTranslator;
    Startup::installTranslations(*app, clientTranslator, widgetsTranslator,
                                 QLocale::system().uiLanguages(), translationFolder);
    QTranslator qtTranslator;
    Startup::installQtTranslations(*app, qtTranslator);
    LOG(INFO) << "load languages finished!";

    // 23. Roomcore services and the session.
    ZRNetworkManager::instance()->setCookies(config->cookies);
    // Only our own pages may use the camera and the microphone.
    DWebPagePolicy::setTrustedHosts(
        trustedWebHosts(QUrl(ConfigManager::instance()->getBaseServerUrl()).host()));
    // Local pages only from where the program unpacks them (decks, web modules).
    DWebNavigationFilter localPages;
    localPages.setLocalFolders({ PathUtil::getClassAppDataPptDir() });
    DWebPagePolicy::setDefaultNavigationFilter(localPages);
    // A local page reaches the class's hosts only; the program's own requests to the
    // embedded room's server, and its pages', carry the run's key.
    DWebPagePolicy::setLocalPageHosts([] { return classWebHosts(); });
    DWebPagePolicy::setOwnServerHeaders([](const QUrl &url) {
        DWebPagePolicy::Headers headers;
        const QByteArray key = LocalClassAccess::keyFor(url);
        if (!key.isEmpty())
            headers.append({ QByteArray(LocalClassAccess::kHeader), key });
        return headers;
    });
    // The embedded room serves the class material copied beside the program.
    ConfigManager::instance()->setLocalMaterialFolder(
        QDir::cleanPath(QCoreApplication::applicationDirPath()) + QStringLiteral("/classmaterial"));
    ConfigManager::instance()->init();
    ServerTime::instance()->getServerTime();
    ClassroomManager::instance()->start();
    initRemoteLog();

    // 24.
    const int result = app->exec();

    WindowsManager::instance()->deleteAllWindows();

    ConfigManager::instance()->unInit();
    RtcEngineManager::instance()->releaseEngine();
    google::ShutdownGoogleLogging();
    uninstallCrashReporter();
    return result; // translators, style sheet, filter, application and parser go in that order
}
