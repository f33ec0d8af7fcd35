/*
 * Collects facts about the machine: screens, processor, memory, IPv4 address and Wi-Fi name, and
 * holds the filter for program names. The text from /proc and nmcli goes through parsers that take
 * plain bytes and make no system calls. For the Wi-Fi name the kernel is asked first; when it
 * gives nothing, a child process is run on a worker thread. WlanQuery carries the command to that
 * worker and the answer back, and a generation number keeps an answer to a replaced command from
 * being stored.
 */
#include "app/Util/systeminfo.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkInterface>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <glog/logging.h>

#include <cstring>
#include <memory>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <linux/wireless.h>

float totalMemoryGb = 0.0f;
float availableMemoryGb = 0.0f;

namespace {

const char kUnknownNetwork[] = "Unknown Network";
const char kUnknownCpu[] = "Unknow CPU Name";
constexpr double kBytesPerGb = 1024.0 * 1024.0 * 1024.0;

// Command and state of the Wi-Fi query, one instance for the process, used by the callers and by
// the worker threads.
struct WlanQuery
{
    QMutex mutex;
    QString program = QStringLiteral("nmcli");
    QStringList arguments { QStringLiteral("-t"),          QStringLiteral("-f"),
                            QStringLiteral("ACTIVE,SSID"), QStringLiteral("device"),
                            QStringLiteral("wifi"),        QStringLiteral("list"),
                            QStringLiteral("--rescan"),    QStringLiteral("no") };
    int timeoutMs = 3000;
    QString lastAnswer; // of the last finished background query
    int generation = 0; // changes with the command; older answers are dropped
    int runningGeneration = -1; // of the query running now, -1 for none
};

WlanQuery &wlanQuery()
{
    // Built on first use; the language makes this initialisation happen once even when two threads
    // arrive together.
    static WlanQuery query;
    return query;
}

// The SSID the kernel reports for a wireless interface; an immediate call, no waiting.
QString kernelSsid()
{
    const QDir net(QStringLiteral("/sys/class/net"));
    const QStringList names = net.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        // Only wireless interfaces have this entry in sysfs. The names are sorted, so with two
        // connected adapters the first by name gives the answer.
        if (!QFile::exists(net.filePath(name + QStringLiteral("/wireless"))))
            continue;
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return QString();
        char essid[IW_ESSID_MAX_SIZE + 1] = {};
        struct iwreq request;
        std::memset(&request, 0, sizeof(request));
        // Cut to IFNAMSIZ - 1 bytes, so that the zeroed request keeps a terminating NUL after the
        // name.
        const QByteArray interfaceName = name.toLocal8Bit().left(IFNAMSIZ - 1);
        std::memcpy(request.ifr_name, interfaceName.constData(), size_t(interfaceName.size()));
        request.u.essid.pointer = essid;
        // The buffer has one byte more than the longest SSID. It starts zeroed, so an untouched
        // first byte means that the interface has no network, and the search goes on with the next
        // one.
        request.u.essid.length = IW_ESSID_MAX_SIZE + 1;
        const int answer = ::ioctl(fd, SIOCGIWESSID, &request);
        ::close(fd);
        if (answer == 0 && essid[0] != '\0')
            return QString::fromUtf8(essid, int(qstrnlen(essid, IW_ESSID_MAX_SIZE)));
    }
    return QString();
}

// Runs the configured query to its end or its time limit; called off the GUI thread.
QString runWlanQuery()
{
    QString program;
    QStringList arguments;
    int timeoutMs = 0;
    {
        // The settings are copied and the lock let go before the process starts; getWlanSsid takes
        // the same mutex and would otherwise wait as long as the query runs.
        WlanQuery &query = wlanQuery();
        QMutexLocker lock(&query.mutex);
        program = query.program;
        arguments = query.arguments;
        timeoutMs = query.timeoutMs;
    }
    QProcess process;
    process.start(program, arguments, QIODevice::ReadOnly);
    // The limit applies to the start and to the run separately, so with 3000 ms the two waits can
    // take up to 6 seconds together, plus 1 second after a kill.
    if (!process.waitForStarted(timeoutMs))
        return QString();
    if (!process.waitForFinished(timeoutMs)) {
        LOG(WARNING) << "wifi name query did not finish in " << timeoutMs << " ms";
        process.kill();
        process.waitForFinished(1000);
        return QString();
    }
    return ssidFromNmcli(process.readAllStandardOutput());
}

// Starts a worker unless one already runs for the current command. At first generation is 0 and
// runningGeneration -1, so a query starts and sets it to 0; a second call sees 0 and 0 and
// returns. If setWlanQueryCommand raises generation to 1 meanwhile, the next call starts a new
// query without waiting for the old one.
void startBackgroundQuery()
{
    WlanQuery &query = wlanQuery();
    {
        QMutexLocker lock(&query.mutex);
        if (query.runningGeneration == query.generation)
            return;
        query.runningGeneration = query.generation;
    }
    const int generation = query.runningGeneration;
    QThread *thread = QThread::create([generation] {
        const QString answer = runWlanQuery();
        WlanQuery &q = wlanQuery();
        QMutexLocker lock(&q.mutex);
        // The command changed while this query ran. runningGeneration is left alone, as it may by
        // now belong to a newer query.
        if (q.generation != generation)
            return;
        // An empty answer is stored too, so after a lost connection getWlanSsid goes back to the
        // unknown text instead of keeping the old name.
        q.lastAnswer = answer;
        q.runningGeneration = -1;
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

// A file that cannot be opened gives empty bytes, which the parsers treat like text without a
// matching line.
QByteArray readProcFile(const char *path)
{
    QFile file { QLatin1String(path) };
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll(); // /proc files report no size; read to the end
}

} // namespace

QVector<MonitorInfo> getMonitorList()
{
    QVector<MonitorInfo> monitors;
    for (QScreen *screen : QGuiApplication::screens()) {
        MonitorInfo info;
        info.geometry = screen->geometry();
        info.availableGeometry = screen->availableGeometry();
        info.physicalSize = screen->physicalSize();
        // A screen that reports no usable depth is entered with 32 bits.
        info.depth = screen->depth() > 0 ? screen->depth() : 32;
        info.name = screen->name();
        info.handle = screen;
        monitors.append(info);
    }
    return monitors;
}

// Returns the first non-empty value in file order, whichever of the three keys it has. The
// comparison is case-sensitive, and that matters on x86: the line "processor : 0" must not match
// "Processor", or the name would be "0".
QString cpuNameFromCpuinfo(const QByteArray &cpuinfo)
{
    for (const QByteArray &line : cpuinfo.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon).trimmed();
        // "model name" on x86, "Model" or "Processor" on some ARM kernels.
        if (key == "model name" || key == "Processor" || key == "Model") {
            // Cut at the first colon only, so a colon inside the name is kept.
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (!value.isEmpty())
                return QString::fromUtf8(value);
        }
    }
    return QString();
}

QString getCpuName()
{
    static QString name;
    if (name.isEmpty()) {
        name = cpuNameFromCpuinfo(readProcFile("/proc/cpuinfo"));
        // Only a name that was found is cached; after a failure the next call reads the file
        // again.
        if (name.isEmpty())
            return QLatin1String(kUnknownCpu);
    }
    return name;
}

// Takes the first active network with a non-empty name. Each line is ACTIVE:SSID, so "no:Home" is
// skipped and "yes:Cafe\:5G" gives "Cafe:5G". A backslash at the very end has nothing to escape
// and is kept.
QString ssidFromNmcli(const QByteArray &output)
{
    for (const QByteArray &line : output.split('\n')) {
        if (!line.startsWith("yes:"))
            continue;
        // Terse output escapes ':' and '\' with a backslash.
        const QByteArray value = line.mid(4);
        QByteArray ssid;
        for (int i = 0; i < value.size(); ++i) {
            if (value.at(i) == '\\' && i + 1 < value.size())
                ++i;
            ssid.append(value.at(i));
        }
        if (ssid.endsWith('\r'))
            ssid.chop(1);
        if (!ssid.isEmpty())
            return QString::fromUtf8(ssid);
    }
    return QString();
}

QString getWlanSsid()
{
    const QString fromKernel = kernelSsid();
    if (!fromKernel.isEmpty())
        return fromKernel;
    // The query started here normally ends after this call has returned, so its answer serves a
    // later call; the first call may well give the unknown text. The mutex is not recursive, so it
    // is locked below only after startBackgroundQuery has let it go.
    startBackgroundQuery();
    WlanQuery &query = wlanQuery();
    QMutexLocker lock(&query.mutex);
    return query.lastAnswer.isEmpty() ? QLatin1String(kUnknownNetwork) : query.lastAnswer;
}

void requestWlanSsid(QObject *context, std::function<void(const QString &)> done)
{
    // Shared by the worker, which writes it, and the callback, which reads it. No lock is needed
    // because finished is emitted after the worker's function has returned.
    auto answer = std::make_shared<QString>();
    QThread *thread = QThread::create([answer] {
        QString ssid = kernelSsid();
        if (ssid.isEmpty())
            ssid = runWlanQuery();
        *answer = ssid.isEmpty() ? QLatin1String(kUnknownNetwork) : ssid;
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // With context as receiver, Qt runs the callback on that object's thread and drops the
    // connection when the object is destroyed. With a null context the query still runs, but done
    // is not called.
    if (context) {
        QObject::connect(thread, &QThread::finished, context,
                         [answer, done = std::move(done)] { done(*answer); });
    }
    thread->start();
}

void setWlanQueryCommand(const QString &program, const QStringList &arguments, int timeoutMs)
{
    WlanQuery &query = wlanQuery();
    QMutexLocker lock(&query.mutex);
    query.program = program;
    query.arguments = arguments;
    // At least 1 ms, because QProcess takes -1 as a wait without limit.
    query.timeoutMs = qMax(1, timeoutMs);
    // The old answer belongs to the old command. Raising generation also makes a query still
    // running discard its result.
    query.lastAnswer.clear();
    ++query.generation;
}

QString firstUsableIpv4(const QList<QHostAddress> &addresses)
{
    for (const QHostAddress &address : addresses) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        if (address.isLoopback()
            || address.isInSubnet(QHostAddress(QStringLiteral("169.254.0.0")), 16))
            continue;
        return address.toString();
    }
    return QStringLiteral("0.0.0.0");
}

QString getLocalIpv4Address()
{
    return firstUsableIpv4(QNetworkInterface::allAddresses());
}

// Writes both results or, on false, neither. /proc/meminfo counts in units of 1024 bytes, so
// "MemTotal: 16384 kB" gives 16777216.
bool memoryFromMeminfo(const QByteArray &meminfo, qint64 *totalBytes, qint64 *availableBytes)
{
    qint64 totalKb = -1;
    qint64 availableKb = -1;
    for (const QByteArray &line : meminfo.split('\n')) {
        // simplified() shrinks the padding to single spaces, which puts the number at index 1.
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        bool ok = false;
        const qint64 value = parts.at(1).toLongLong(&ok);
        if (!ok)
            continue;
        if (parts.at(0) == "MemTotal:")
            totalKb = value;
        else if (parts.at(0) == "MemAvailable:")
            availableKb = value;
    }
    // A start value of -1 that is still there means the line was missing. Zero available memory is
    // accepted, zero total is not.
    if (totalKb <= 0 || availableKb < 0 || availableKb > totalKb)
        return false;
    *totalBytes = totalKb * 1024;
    *availableBytes = availableKb * 1024;
    return true;
}

// Used memory is total minus available: 17179869184 and 4294967296 bytes give "RAM(used/total):
// 12.000/16.000 GB".
QString memoryText(qint64 totalBytes, qint64 availableBytes)
{
    const double total = double(totalBytes) / kBytesPerGb;
    const double available = double(availableBytes) / kBytesPerGb;
    return QStringLiteral("RAM(used/total): %1/%2 GB")
        .arg(total - available, 0, 'f', 3)
        .arg(total, 0, 'f', 3);
}

QString getMemoryText()
{
    qint64 total = 0;
    qint64 available = 0;
    // On failure the two process-wide values keep what the last successful call stored.
    if (!memoryFromMeminfo(readProcFile("/proc/meminfo"), &total, &available))
        return QStringLiteral("Unknown RAM");
    totalMemoryGb = float(double(total) / kBytesPerGb);
    availableMemoryGb = float(double(available) / kBytesPerGb);
    return memoryText(total, available);
}

// "Calculator" becomes "calculator", which is not in the list, and then matches as
// "calculator.exe". The list entries must therefore be in lower case and end in ".exe".
bool isExcludedProcessName(const QString &executableName)
{
    static const QStringList excluded { QStringLiteral("startmenuexperiencehost.exe"),
                                        QStringLiteral("applicationframehost.exe"),
                                        QStringLiteral("peopleexperiencehost.exe"),
                                        QStringLiteral("shellexperiencehost.exe"),
                                        QStringLiteral("microsoft.notes.exe"),
                                        QStringLiteral("systemsettings.exe"),
                                        QStringLiteral("textinputhost.exe"),
                                        QStringLiteral("searchapp.exe"),
                                        QStringLiteral("video.ui.exe"),
                                        QStringLiteral("music.ui.exe"),
                                        QStringLiteral("searchui.exe"),
                                        QStringLiteral("lockapp.exe"),
                                        QStringLiteral("cortana.exe"),
                                        QStringLiteral("gamebar.exe"),
                                        QStringLiteral("tabtip.exe"),
                                        QStringLiteral("time.exe"),
                                        QStringLiteral("calculator.exe"),
                                        QStringLiteral("tarvinclass.exe") };
    const QString name = executableName.toLower();
    // An unknown program is not excluded, so its windows stay on offer.
    if (name.isEmpty())
        return false;
    return excluded.contains(name)
        || (!name.endsWith(QLatin1String(".exe"))
            && excluded.contains(name + QLatin1String(".exe")));
}
