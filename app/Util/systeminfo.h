#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWindow>

#include <functional>

class QObject;
class QScreen;

// One source that can be shared: a top-level window of another program, or a whole screen.
struct CaptureSourceInfo
{
    WId window = 0; // 0 for a whole screen
    QString title;
    QString className;
    QPixmap icon; // the window's own icon; empty when it has none
    QPixmap thumbnail; // the window's content when the list was built, without alpha
    QScreen *screen = nullptr; // set by the source picker for a whole screen
};

struct MonitorInfo
{
    QRect geometry; // virtual-desktop coordinates
    QRect availableGeometry; // without panels and docks
    QSizeF physicalSize; // millimetres; empty when unknown
    int depth = 32; // bits per pixel
    QString name;
    QScreen *handle = nullptr;
};

// Total and available physical memory in units of 2^30 bytes; 0 until getMemoryText runs.
extern float totalMemoryGb;
extern float availableMemoryGb;

// The visible, shareable top-level windows of other programs, topmost first (X11; empty on
// other platforms): no tool windows, no owned dialogs, no minimised windows, none of this
// process and none of an excluded program.
QVector<CaptureSourceInfo> getCaptureWindowList();
// One entry per screen, in Qt's order.
QVector<MonitorInfo> getMonitorList();
// The processor's name ("Unknow CPU Name" when unknown); read once and cached.
QString getCpuName();
// The name of the connected Wi-Fi network, or "Unknown Network".  Never blocks: answers
// from the kernel's wireless interface and the last background query, and starts a new
// background query when none runs.
QString getWlanSsid();
// Queries the Wi-Fi name off the calling thread (bounded by a timeout) and calls `done`
// with the answer on the thread of `context`, unless `context` is gone by then.
void requestWlanSsid(QObject *context, std::function<void(const QString &ssid)> done);
// The program and arguments of the background Wi-Fi query and its time limit (deployment
// and tests; default "nmcli -t -f ACTIVE,SSID device wifi list --rescan no", 3000 ms).
void setWlanQueryCommand(const QString &program, const QStringList &arguments, int timeoutMs);
// The first IPv4 address of the machine that is neither loopback nor link-local, or
// "0.0.0.0".
QString getLocalIpv4Address();
// "RAM(used/total): %1/%2 GB" with three decimals, or "Unknown RAM"; updates the two
// process-wide values.
QString getMemoryText();

// Parsing, kept apart from the system calls.
QString cpuNameFromCpuinfo(const QByteArray &cpuinfo);
bool memoryFromMeminfo(const QByteArray &meminfo, qint64 *totalBytes, qint64 *availableBytes);
QString memoryText(qint64 totalBytes, qint64 availableBytes);
QString ssidFromNmcli(const QByteArray &output);
QString firstUsableIpv4(const QList<QHostAddress> &addresses);
// True for the programs whose windows are never offered (compared in lower case; a name
// without extension is compared with ".exe" appended as well).
bool isExcludedProcessName(const QString &executableName);
