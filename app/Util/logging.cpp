/*
 * Sets up glog for one day's folder and supplies the lines logged at start-up. The setupLogging
 * without arguments fills in the default folders and today's date; the other makes the folder,
 * applies the glog settings, writes the banner and then cleans old logs, in that order, so the
 * banner already reaches the new files. Arguments pass through maskedArguments before they are
 * logged.
 */
#include "app/Util/logging.h"

#include "app/Global/globalconstants.h"
#include "app/Util/commonhelper.h"
#include "app/Util/logfileguard.h"
#include "app/Util/systeminfo.h"
#include "utilcore/pathutil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>

#include <glog/logging.h>

namespace {

// Of fixed length, so a masked value does not show how long the real one was.
const char kMask[] = "******";
const std::string kDashes(33, '-');

std::string local8Bit(const QString &text)
{
    return text.toLocal8Bit().toStdString();
}

void applyGlogSettings(const QString &folder)
{
    FLAGS_log_dir = local8Bit(folder);
    // InitGoogleLogging aborts on a second call, so a repeated set-up skips it and only moves the
    // destinations to the new folder.
    if (!google::IsGoogleLoggingInitialized())
        google::InitGoogleLogging(kAppName);
    // The string is the start of a file name, not a folder. A line also goes to the files of lower
    // severities, so the INFO file holds warnings and errors too.
    google::SetLogDestination(google::GLOG_INFO,
                              local8Bit(folder + QStringLiteral("INFO")).c_str());
    google::SetLogDestination(google::GLOG_WARNING,
                              local8Bit(folder + QStringLiteral("WARNING")).c_str());
    google::SetLogDestination(google::GLOG_ERROR,
                              local8Bit(folder + QStringLiteral("ERROR")).c_str());
    google::SetStderrLogging(google::GLOG_INFO);
    FLAGS_colorlogtostderr = true;
    FLAGS_logbufsecs = 5;
    // In megabytes; glog starts a new file beyond it, so one process can leave several INFO files
    // in a folder.
    FLAGS_max_log_size = 100;
    // glog's own stop on a full disk never ends while the log flusher flushes more often
    // than the buffering time: the log stayed empty after space came back.  Without it
    // the lines are lost while the disk is full and written again as soon as there is room.
    FLAGS_stop_logging_if_full_disk = false;
    google::SetLogFilenameExtension(".log_");
    // A full disk is said once on standard error instead of losing the log silently.
    LogFileGuard::install();
}

void writeBanner()
{
    LOG(INFO) << kDashes;
    LOG(INFO) << "exe modify time:" << getExeModifyTime();
    LOG(INFO) << kDashes;
    LOG(INFO) << "CPU:" << getCpuName().toStdString();
    LOG(INFO) << "MemoryInfo:" << getMemoryText().toStdString();
    LOG(INFO) << "kernelType:" << QSysInfo::kernelType().toStdString();
    LOG(INFO) << "kernelVersion:" << QSysInfo::kernelVersion().toStdString();
    LOG(INFO) << "productType:" << QSysInfo::productType().toStdString();
    LOG(INFO) << "productVersion:" << QSysInfo::productVersion().toStdString();
    LOG(INFO) << "prettyProductName:" << QSysInfo::prettyProductName().toStdString();
    LOG(INFO) << "machineHostName:" << QSysInfo::machineHostName().toStdString();
    LOG(INFO) << kAppName << " " << kAppVersion;
    LOG(INFO) << kDashes;
}

bool isCookiesOption(const QString &argument)
{
    return argument == QLatin1String("--cookies");
}

// "-c" or a group of short letters whose last one is c (it takes the next argument).
bool endsWithCookiesShortName(const QString &argument)
{
    // The size check rules out a lone "-"; the "--" check keeps long options such as "--sync" from
    // counting as a letter group.
    return argument.size() >= 2 && argument.startsWith(QLatin1Char('-'))
        && !argument.startsWith(QLatin1String("--")) && argument.endsWith(QLatin1Char('c'));
}

} // namespace

LogFolders LogFolders::defaults()
{
    LogFolders folders;
    folders.logDir = PathUtil::getClassAppDataLogDir();
    folders.rtcLogDir = PathUtil::getClassAppDataFenzLogDir();
    folders.programDir = getAppPath();
    return folders;
}

QString setupLogging()
{
    return setupLogging(LogFolders::defaults(), QDate::currentDate());
}

QString setupLogging(const LogFolders &folders, const QDate &today)
{
    const QString folder
        = folders.logDir + today.toString(QStringLiteral("yyyy_MM_dd")) + QDir::separator();
    // mkpath also succeeds for an existing folder, so later starts on the same day share it. glog
    // has no destination yet, so a failure is noted in an ini file.
    if (!QDir().mkpath(folder)) {
        QSettings errors(folders.programDir + QDir::separator() + QStringLiteral("logError.ini"),
                         QSettings::IniFormat);
        errors.setValue(QStringLiteral("app/createLogError"), folder);
        errors.sync();
    }
    applyGlogSettings(folder);
    writeBanner();
    cleanClientLogs(folders.logDir);
    cleanRtcLogs(folders.rtcLogDir);
    return folder;
}

QStringList maskedArguments(const QStringList &arguments)
{
    QStringList result = arguments;
    for (int i = 1; i < result.size(); ++i) {
        const QString argument = result.at(i);
        if (argument.startsWith(QLatin1String("--cookies="))) {
            result[i] = QStringLiteral("--cookies=") + QLatin1String(kMask);
        } else if ((isCookiesOption(argument) || endsWithCookiesShortName(argument))
                   && i + 1 < result.size()) {
            // With "-xc abc", i stands on "-xc" and the next element becomes the mask; an option
            // that comes last has no value to mask.
            result[i + 1] = QLatin1String(kMask);
            ++i;
        }
    }
    return result;
}

void logArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QStringList shown = maskedArguments(arguments);
    LOG(INFO) << "argc: " << argc;
    for (int i = 0; i < shown.size(); ++i)
        LOG(INFO) << "arg[" << i << "] = " << shown.at(i).toLocal8Bit().constData();
}

QString currentInfoLogFile(const QString &folder)
{
    // glog's names: "INFO" + "yyyymmdd-hhmmss" + "." + process id + extension.
    const QString pattern = QStringLiteral("INFO*.%1.log_").arg(QCoreApplication::applicationPid());
    const QDir dir(folder);
    // The dot before the process id keeps 123 from matching 4123. The names differ only in their
    // time stamp, so sorting by name puts the newest last.
    const QStringList names
        = dir.entryList({ pattern }, QDir::Files | QDir::NoSymLinks, QDir::Name);
    return names.isEmpty() ? QString() : dir.filePath(names.last());
}

std::string getExeModifyTime()
{
    // Linux appends " (deleted)" to this target once the running program file has been replaced;
    // such a path does not exist, so the result is empty.
    const QString target = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QFileInfo program(target);
    if (target.isEmpty() || !program.exists())
        return std::string();
    const QDateTime time = program.lastModified().toLocalTime();
    const QDate d = time.date();
    const QTime t = time.time();
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second())
        .toStdString();
}
