#pragma once

#include <QString>

struct CrCrashCallbackInfo;

// Installs the crash reporter with reports kept in `reportFolder` (the dated log folder +
// "dumps").  0 when installed; 1 when not, after a message box with the reason.
int installCrashReporter(const QString &reportFolder);
// The crash callback: writes the ERROR line "Create dump file:<folder>,<stage>" to the log
// file and to standard error, then the crash record.  Uses system calls only (no logging
// library, no Qt, no allocation); lines still in glog's buffer are not written.  Answers 1.
int onCrash(CrCrashCallbackInfo *info);
// Undoes installCrashReporter at shut-down.
void uninstallCrashReporter();
// Where crash reports would be sent: the test configuration's "crashUrl" or the crash
// server's address, followed by the upload path.
QString crashReportUrl(const QString &programFolder);
