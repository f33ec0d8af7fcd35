/*
 * Connects the process to the crash reporting library and leaves a log line and a record behind
 * when it crashes. installCrashReporter first prepares what the callback will need, an open log
 * descriptor, the UTC offset and the crash record, and only then installs the library and sets
 * onCrash. The callback reads that state through atomics in CrashLog and through
 * DumpLogCollection. uninstallCrashReporter takes the library down and closes the descriptor.
 */
#include "app/Util/crashreporter.h"

#include "app/Global/globalconstants.h"
#include "app/Util/appsettings.h"
#include "app/Util/commonhelper.h"
#include "app/Util/crashlogline.h"
#include "app/Util/dumplogcollection.h"
#include "app/Util/logging.h"
#include "crashrpt/crashrpt.h"
#include "roomcore/configmanager.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

#include <glog/logging.h>

#include <atomic>
#include <ctime>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr unsigned int kScreenshotMainWindowJpeg = 9;
constexpr int kScreenshotQuality = 95;
// Size of the line buffer on the stack of onCrash; CrashLogLine::format cuts what goes beyond it.
constexpr size_t kLineBytes = 4608;

// What the crash callback needs, made ready at install: it may not use the logging
// library, Qt or the heap.
struct CrashLog
{
    std::atomic<int> logFd { -1 }; // the INFO log file, opened for appending
    std::atomic<long> utcOffsetSeconds { 0 }; // of local time, as it was at install
};

CrashLog &crashLog()
{
    static CrashLog log;
    return log;
}

void writeAll(int fd, const char *bytes, size_t length)
{
    // write may take only part of the bytes, so the rest is tried again. A descriptor of -1,
    // meaning no log file, skips the loop.
    while (fd >= 0 && length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        // Any error ends the attempt, because retrying could keep a failing process from ending.
        if (written <= 0)
            return;
        bytes += written;
        length -= size_t(written);
    }
}

void prepareCrashLog()
{
    CrashLog &log = crashLog();
    const time_t now = ::time(nullptr);
    tm local {};
    localtime_r(&now, &local);
    log.utcOffsetSeconds.store(local.tm_gmtoff);
    const QString file = currentInfoLogFile(QString::fromLocal8Bit(FLAGS_log_dir.c_str()));
    if (file.isEmpty())
        return;
    // Without O_CREAT a log file that is gone is not made anew; the open then gives -1, which
    // writeAll passes over.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    // The new descriptor is in place before the old one is closed, so a repeated install leaks
    // nothing and logFd does not name a closed file.
    const int previous = log.logFd.exchange(fd);
    if (previous >= 0)
        ::close(previous);
}

} // namespace

QString crashReportUrl(const QString &programFolder)
{
    QString base = ConfigManager::getTestConfig(QStringLiteral("crashUrl"), programFolder);
    if (base.isEmpty())
        base = AppSettings::crashServerUrl();
    return base + QLatin1String(AppSettings::kCrashUploadPath);
}

int installCrashReporter(const QString &reportFolder)
{
    // Made now, on the main thread: the crash callback only writes what it prepared.
    DumpLogCollection::instance();
    prepareCrashLog();

    // The two byte arrays are named variables because info holds bare pointers into them, which
    // must still be valid when crInstall runs.
    const QByteArray url = crashReportUrl(getAppPath()).toUtf8();
    const QByteArray folder = reportFolder.toLocal8Bit();
    CrInstallInfo info {};
    info.size = sizeof(info);
    info.appName = kAppName;
    info.appVersion = kAppVersion;
    info.url = url.constData();
    info.httpPriority = 1;
    info.smtpPriority = -1;
    info.mapiPriority = -1;
    info.flags = CR_INST_ALL_POSSIBLE_HANDLERS;
    info.reportFolder = folder.constData();
    if (crInstall(&info) != 0) {
        char error[256] = {};
        crGetLastErrorText(error, int(sizeof(error)));
        LOG(ERROR) << "crInstall error: " << error;
        // A message box needs a QApplication; under a plain QCoreApplication the cast gives null
        // and the reason goes to the log alone.
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QMessageBox::critical(nullptr, QStringLiteral("crInstall error"),
                                  QString::fromLocal8Bit(error), QMessageBox::Ok);
        }
        return 1;
    }
    crAddScreenshot(kScreenshotMainWindowJpeg, kScreenshotQuality);
    crSetCrashCallback(&onCrash, nullptr);
    return 0;
}

// Runs on the crashing thread while the process fails: system calls only.
int onCrash(CrCrashCallbackInfo *info)
{
    char line[kLineBytes];
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const size_t length = CrashLogLine::format(
        line, sizeof(line), now, crashLog().utcOffsetSeconds.load(), long(::syscall(SYS_gettid)),
        { "crashreporter.cpp", __LINE__ }, info && info->reportFolder ? info->reportFolder : "",
        info ? info->stage : 0);
    writeAll(crashLog().logFd.load(), line, length);
    writeAll(STDERR_FILENO, line, length);
    DumpLogCollection::writeCrashRecord();
    return 1;
}

void uninstallCrashReporter()
{
    crUninstall();
    // The exchange leaves -1 behind before the close, so a second call closes nothing twice.
    const int fd = crashLog().logFd.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}
