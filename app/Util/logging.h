#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <string>

// Folders the log set-up works in; the defaults are the application-data log folders and
// the program folder.
struct LogFolders
{
    QString logDir; // ends with a separator
    QString rtcLogDir;
    QString programDir; // where "logError.ini" goes when the dated folder cannot be made

    static LogFolders defaults();
};

// Opens the day's log folder (log directory + "yyyy_MM_dd" + separator), points glog at it,
// writes the banner and cleans old client and RTC logs.  When the log files cannot be
// written for a full disk, standard error says so once (LogFileGuard).  Returns the dated folder.
// When the folder cannot be created, its path is noted in "logError.ini" (key "app/createLogError")
// in the program folder and the set-up goes on.
QString setupLogging();
QString setupLogging(const LogFolders &folders, const QDate &today);

// Logs "argc: " + count, then "arg[i] = " + argument for each argument, with the value of
// the cookies option masked.
void logArguments(int argc, char *argv[]);
// The arguments as they may be logged: the value of the cookies option ("--cookies X",
// "--cookies=X", "-c X", or a letter group ending in c) is replaced by a mask.
QStringList maskedArguments(const QStringList &arguments);

// The INFO log file that glog writes for this process in `folder` (the newest when it has
// started a new one); empty before glog has opened one there.
QString currentInfoLogFile(const QString &folder);

// Last-write time of the program file as "y-M-d h:m:s" (no leading zeros), local time;
// empty when the file cannot be found.
std::string getExeModifyTime();
