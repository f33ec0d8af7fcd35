#include "classclient.h"

#include "platform/roomcore/broker/classbroker.h"
#include "paths/testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <algorithm>

ClientSpec ClientSpec::teacher(const QRect &classWindow)
{
    ClientSpec spec;
    spec.role = 1;
    spec.userId = ClassBroker::teacherId();
    spec.nickname = QStringLiteral("Teacher Lin");
    spec.classWindow = classWindow;
    return spec;
}

ClientSpec ClientSpec::student(const QString &userId, const QString &nickname,
                               const QRect &classWindow)
{
    ClientSpec spec;
    spec.role = 0;
    spec.userId = userId;
    spec.nickname = nickname;
    spec.classWindow = classWindow;
    return spec;
}

QString RoomFile::classOfSix()
{
    return TestPaths::sourceDir() + QStringLiteral("/tests/support/journey/rooms/classofsix.json");
}

ClientSpec ClientSpec::inRoom(const QString &file) const
{
    ClientSpec spec = *this;
    spec.roomFile = file;
    return spec;
}

ClientSpec ClientSpec::withColourBars() const
{
    ClientSpec spec = *this;
    spec.camera = Camera::ColourBars;
    return spec;
}

ClientSpec ClientSpec::withoutSharedStart() const
{
    ClientSpec spec = *this;
    spec.classStartMs = -1;
    return spec;
}

ClientSpec ClientSpec::withEffects(const QString &address) const
{
    ClientSpec spec = *this;
    spec.effects = address;
    return spec;
}

ClientSpec ClientSpec::withSyntheticMedia() const
{
    ClientSpec spec = *this;
    spec.webRtcMedia = false;
    return spec;
}

QString ClassClient::programSanitizerOptions(const QString &testOptions)
{
    QStringList options;
    for (const QString &option : testOptions.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString name = option.section(QLatin1Char('='), 0, 0);
        if (name != QLatin1String("fast_unwind_on_malloc")
            && name != QLatin1String("malloc_context_size")
            && name != QLatin1String("detect_leaks"))
            options << option;
    }
    options << QStringLiteral("fast_unwind_on_malloc=1") << QStringLiteral("detect_leaks=0");
    return options.join(QLatin1Char(':'));
}

ClassClient::ClassClient(const ClientSpec &spec, const QString &folder)
    : m_spec(spec)
    , m_folder(folder)
{ }

ClassClient::~ClassClient()
{
    kill();
}

QString ClassClient::name() const
{
    return m_spec.role == 1 ? QStringLiteral("teacher")
                            : QStringLiteral("student ") + m_spec.nickname;
}

QString ClassClient::localSettingsFile() const
{
    return m_folder + QStringLiteral("/data/TarvinClass/localsetting.ini");
}

bool ClassClient::writeRoomWithEngine(const QString &copy, QString *roomFile, QString *error) const
{
    // The embedded room when the spec names none.
    const QString original
        = m_spec.roomFile.isEmpty() ? QStringLiteral(":/room/localroom.json") : m_spec.roomFile;
    QFile in(original);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the room description %1: %2")
                     .arg(original, in.errorString());
        return false;
    }
    QJsonObject room = QJsonDocument::fromJson(in.readAll()).object();
    if (room.isEmpty()) {
        *error = QStringLiteral("the room description %1 is no JSON object").arg(original);
        return false;
    }
    room.insert(QStringLiteral("engineType"), int(m_spec.engine));
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    out.write(QJsonDocument(room).toJson());
    *roomFile = copy;
    return true;
}

bool ClassClient::start(const QString &program, const QString &displayName, const QString &syncUrl,
                        QString *error, Start how)
{
    if (how == Start::Fresh)
        QDir(m_folder).removeRecursively();
    const QString data = m_folder + QStringLiteral("/data");
    for (const QString &sub : { QStringLiteral("/data/TarvinClass"), QStringLiteral("/config"),
                                QStringLiteral("/cache"), QStringLiteral("/tmp") }) {
        if (!QDir().mkpath(m_folder + sub)) {
            *error = QStringLiteral("cannot make %1").arg(m_folder + sub);
            return false;
        }
    }
    // The embedded room takes its broker, and the class's description and start when given,
    // from the test configuration.
    QFile config(data + QStringLiteral("/TarvinClass/testconfig.ini"));
    if (!config.open(QIODevice::WriteOnly)) {
        *error = config.errorString();
        return false;
    }
    config.write(QStringLiteral("sync=%1\n").arg(syncUrl).toUtf8());
    QString roomFile = m_spec.roomFile;
    if (m_spec.engine != ClientSpec::Engine::AsTheRoomSays
        && !writeRoomWithEngine(m_folder + QStringLiteral("/room.json"), &roomFile, error))
        return false;
    if (!roomFile.isEmpty())
        config.write(QStringLiteral("room=%1\n").arg(roomFile).toUtf8());
    if (m_spec.classStartMs > 0)
        config.write(QStringLiteral("classStart=%1\n").arg(m_spec.classStartMs).toUtf8());
    config.write(m_spec.webRtcMedia ? "media=webrtc\n" : "media=synthetic\n");
    if (m_spec.camera == ClientSpec::Camera::ColourBars)
        config.write("camera=bars\n");
    if (!m_spec.effects.isEmpty())
        config.write(QStringLiteral("effects=%1\n").arg(m_spec.effects).toUtf8());
    config.close();
    if (how == Start::Fresh && !m_spec.localSettings.isEmpty()) {
        QFile settings(localSettingsFile());
        if (!settings.open(QIODevice::WriteOnly)) {
            *error = settings.errorString();
            return false;
        }
        settings.write(m_spec.localSettings);
    }

    // The user's videos folder (where a teacher's class recordings go) is the client's own,
    // not the home folder of whoever runs the journey.
    QFile userDirs(m_folder + QStringLiteral("/config/user-dirs.dirs"));
    if (!userDirs.open(QIODevice::WriteOnly)) {
        *error = userDirs.errorString();
        return false;
    }
    userDirs.write(QStringLiteral("XDG_VIDEOS_DIR=\"%1\"\n").arg(videosFolder()).toUtf8());
    userDirs.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), displayName);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("xcb_glx"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_folder + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("TMPDIR"), m_folder + QStringLiteral("/tmp"));
    // The credential goes through the environment, which only this user can read, not the
    // command line.
    environment.insert(QStringLiteral("TARVIN_COOKIES"), ClassBroker::credentialOf(m_spec.userId));
    // The web engine's sandbox cannot run as root, as the run scripts say.
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                       QStringLiteral("--disable-gpu"));
    // The web views (the class's deck among them) draw with Qt Quick's software renderer.
    // With OpenGL on Mesa's software rasteriser every repaint of the classroom, a video
    // tile's frame among them, composed the whole window through GL: a third of a
    // journey's processor time.  The GL road of the web views has its own tests under Xvfb
    // (tst_dwebengineview, the web screenshots).
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    // Under AddressSanitizer the programs record allocations with the quick unwinder and
    // are not checked for leaks, as the tests of a real web engine are (NO_LEAK_CHECK,
    // cmake/TarvinTest.cmake): the software OpenGL (Mesa's llvmpipe)
    // registers the frames of the code it compiles under the unwinder's lock, and the slow
    // unwinder, called from an allocation inside that registration, waits for that lock
    // for ever.  The class's deck, a web page, hung the program that way as it came.
    const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
    if (!sanitizer.isEmpty())
        environment.insert(QStringLiteral("ASAN_OPTIONS"), programSanitizerOptions(sanitizer));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_folder + QStringLiteral("/output.txt"),
                                    how == Start::Fresh ? QIODevice::Truncate : QIODevice::Append);
    m_process.setWorkingDirectory(m_folder);
    const QString liveId
        = m_spec.liveId ? QString::number(m_spec.liveId) : QLatin1String(ClassBroker::liveId());
    const QStringList arguments
        = QStringList { QStringLiteral("--id"),       liveId,
                        QStringLiteral("--host"),     QStringLiteral("local"),
                        QStringLiteral("--role"),     QString::number(m_spec.role),
                        QStringLiteral("--nickname"), m_spec.nickname,
                        QStringLiteral("--devices"),  QStringLiteral("0") }
        + m_spec.extraArguments;
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(10000)) {
        *error = QStringLiteral("%1 did not start: %2").arg(program, m_process.errorString());
        return false;
    }
    return true;
}

QString ClassClient::logText() const
{
    QString text;
    // The dated folders below log/, oldest first (a journey may pass midnight).
    QStringList files;
    QDirIterator it(m_folder + QStringLiteral("/data/TarvinClass/log"),
                    { QStringLiteral("*.log_*") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    std::sort(files.begin(), files.end());
    files << m_folder + QStringLiteral("/output.txt");
    for (const QString &path : qAsConst(files)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

bool ClassClient::hasLogged(const QRegularExpression &pattern) const
{
    return pattern.match(logText()).hasMatch();
}

bool ClassClient::terminate(int timeoutMs)
{
    if (m_process.state() == QProcess::NotRunning)
        return true;
    m_process.terminate();
    if (m_process.waitForFinished(timeoutMs))
        return true;
    kill();
    return false;
}

int ClassClient::exitCode() const
{
    if (m_process.state() != QProcess::NotRunning || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

void ClassClient::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}
