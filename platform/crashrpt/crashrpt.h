#pragma once

#include "crashrpt_global.h"

// A small crash reporter of our own.  It installs POSIX signal handlers for the fatal
// signals (SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS).  On the first fatal signal the
// handler writes a short report (signal and back trace) into the report folder, calls the
// registered crash callback once, on the crashing thread, then restores the default
// handler and raises the signal again, so the process ends as it would have without us.
//
// Everything the handler needs (paths, texts) is prepared at install time; the handler
// itself only writes bytes.  No C++ type and no exception crosses this interface.

extern "C" {

// Flags of the install record; accepted for the caller's sake, all handlers are always on.
enum CrInstallFlags : unsigned int { CR_INST_ALL_POSSIBLE_HANDLERS = 0x7fff };

// Stage numbers passed to the crash callback.
enum CrCrashStage : int { CR_CB_STAGE_PREPARE = 10, CR_CB_STAGE_FINISH = 20 };

struct CrInstallInfo
{
    unsigned int size; // sizeof(CrInstallInfo)
    const char *appName;
    const char *appVersion;
    const char *url; // where reports would be sent; sending is not supported here
    int httpPriority;
    int smtpPriority;
    int mapiPriority;
    unsigned int flags;
    const char *reportFolder; // created when missing; a report file per crash
};

struct CrCrashCallbackInfo
{
    unsigned int size; // sizeof(CrCrashCallbackInfo)
    const char *reportFolder;
    int stage;
    int signalNumber;
    void *userParam; // as given to crSetCrashCallback
};

// Answers of the crash callback.
enum CrCallbackResult : int { CR_CB_DODEFAULT = 0, CR_CB_NOTIFY_NEXT_STAGE = 0, CR_CB_CANCEL = 1 };

typedef int (*CrCrashCallback)(CrCrashCallbackInfo *info);

// 0 on success; non-zero on failure, with the reason in crGetLastErrorText.
CRASHRPT_EXPORT int crInstall(const CrInstallInfo *info);
// Copies the last error text (NUL-terminated, cut to bufferSize - 1 bytes); returns its
// length in bytes.
CRASHRPT_EXPORT int crGetLastErrorText(char *buffer, int bufferSize);
// Screenshots are not supported on this platform: logs so and answers 0.
CRASHRPT_EXPORT int crAddScreenshot(unsigned int flags, int jpegQuality);
// Registers the callback called once on a crash (null removes it); 0 on success.
CRASHRPT_EXPORT int crSetCrashCallback(CrCrashCallback callback, void *userParam);
// Restores the handlers that were in place before crInstall; 0 on success, 1 when not
// installed.
CRASHRPT_EXPORT int crUninstall();
// True between a successful crInstall and crUninstall.
CRASHRPT_EXPORT int crIsInstalled();
}
