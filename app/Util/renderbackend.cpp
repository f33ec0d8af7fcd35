#include "app/Util/renderbackend.h"

#include "app/Util/commonhelper.h"
#include "roomcore/configmanager.h"
#include "roomcore/localsetting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QOpenGLContext>
#include <QStringList>
#include <QSurfaceFormat>

#include <glog/logging.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

const char kSystemGl[] = "opengl32.dll";
const char kSoftwareGl[] = "opengl32sw.dll";

// Renames `from` to `to` in the folder when only `from` is there.
void moveLibrary(const QDir &folder, const char *from, const char *to)
{
    const QString source = folder.filePath(QLatin1String(from));
    const QString target = folder.filePath(QLatin1String(to));
    if (QFile::exists(source) && !QFile::exists(target))
        QFile::rename(source, target); // a read-only folder keeps its names
}

// glog names each log file by the second it was opened and the process id.  The new start
// keeps the id, so it must not open its files within a second in which this one opened
// one, or they would be refused as already existing.
void waitForTheNextSecond()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    timespec rest { 0, 1000000000L - now.tv_nsec };
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) { }
}

} // namespace

const char kRestartedForOpenGl[] = "TARVIN_OPENGL_TOO_OLD";

QString chooseRenderBackend(const QString &requested)
{
    return chooseRenderBackend(requested, getAppPath());
}

QString chooseRenderBackend(const QString &requested, const QString &programFolder)
{
    QString name = requested;
    const QString fromTest = ConfigManager::getTestConfig(QStringLiteral("opengl"), programFolder);
    if (!fromTest.isEmpty())
        name = fromTest;
    if (name.isEmpty())
        name = QStringLiteral("desktop");
    // Read once and taken out, so that nothing this start runs inherits it.
    const bool restarted = qEnvironmentVariableIsSet(kRestartedForOpenGl);
    qunsetenv(kRestartedForOpenGl);
    const bool stored = LocalSetting::instance()->isOpenglSupported();
    LOG(INFO) << "support OpenGL:" << (stored ? 1 : 0);
    if (restarted)
        LOG(INFO) << "this start follows a restart for too old an OpenGL: OpenGL is not used";
    const bool supported = stored && !restarted;
    if (name == QLatin1String("desktop") && !supported)
        name = QStringLiteral("d3d");
    LOG(INFO) << "render config: " << name.toStdString();

    const QDir folder(programFolder);
    if (name == QLatin1String("desktop")) {
        moveLibrary(folder, kSystemGl, kSoftwareGl);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
        QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL, true);
    } else if (name == QLatin1String("soft")) {
        moveLibrary(folder, kSoftwareGl, kSystemGl);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
        QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL, true);
    } else if (name == QLatin1String("d3d")) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
        QCoreApplication::setAttribute(Qt::AA_UseOpenGLES, true);
    }
    return name;
}

bool probeOpenGL(const QString &backend)
{
    if (backend != QLatin1String("desktop"))
        return true;
    auto *context = new QOpenGLContext();
    context->create(); // a failed context still reports the requested (default) format
    const QSurfaceFormat format = context->format();
    const int major = format.majorVersion();
    const int minor = format.minorVersion();
    LOG(INFO) << "OpenGL version:" << major << "." << minor;
    const bool supported = major > 2 || (major == 2 && minor >= 1);
    LocalSetting::instance()->setOpenglSupported(supported);
    delete context;
    return supported;
}

bool checkOpenGL(const QString &backend)
{
    if (backend != QLatin1String("desktop"))
        return true;
    LocalSetting *setting = LocalSetting::instance();
    if (!setting->hasOpenglAnswer())
        return probeOpenGL(backend);
    const bool supported = setting->isOpenglSupported();
    LOG(INFO) << "OpenGL probed before, supported:" << (supported ? 1 : 0);
    return supported;
}

void restartWithD3d(int argc, char *argv[])
{
    LOG(INFO) << "restartWithD3d";
    if (argc < 1 || !argv || !argv[0])
        return;
    // argv[0] when it names the program by a path; a bare name was found through PATH, so
    // the running program's own file is taken instead.
    const char *program = std::strchr(argv[0], '/') ? argv[0] : "/proc/self/exe";
    std::vector<char *> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    google::FlushLogFiles(google::GLOG_INFO); // the buffer does not survive the exec
    waitForTheNextSecond();
    qputenv(kRestartedForOpenGl, "1");
    ::execv(program, arguments.data());
    const int error = errno;
    qunsetenv(kRestartedForOpenGl);
    LOG(INFO) << "restartWithD3d mainPath:" << argv[0] << "\n\terror haappened:\t" << error;
}
