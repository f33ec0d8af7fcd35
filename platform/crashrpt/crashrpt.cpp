/*
 * Writes a short text report when a fatal signal hits, then lets the signal end the process.
 * crInstall checks its record, fills the one CrashState and only then registers onFatalSignal,
 * which takes the report path, callback and user parameter from that state. The handler goes
 * through writeReport and the optional callback to reraise. crUninstall puts back the signal
 * actions that crInstall saved. Failures of crInstall and crUninstall leave a text for
 * crGetLastErrorText.
 */
#include "crashrpt.h"

#include <QByteArray>
#include <QDir>
#include <QtGlobal>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = { SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS };
constexpr int kSignalCount = int(sizeof(kSignals) / sizeof(kSignals[0]));
constexpr size_t kPathSize = 4096;
constexpr size_t kErrorSize = 512;

// Everything the handler reads lives here, filled before the handlers are installed.
struct CrashState
{
    char reportFolder[kPathSize] = {};
    char reportPath[kPathSize] = {};
    char errorText[kErrorSize] = {};
    std::atomic<CrCrashCallback> callback { nullptr };
    std::atomic<void *> userParam { nullptr };
    std::atomic<bool> installed { false };
    // Set by the first fatal signal and cleared by crInstall; while it is set, onFatalSignal goes
    // straight to reraise.
    std::atomic<bool> crashed { false };
    // Same index as kSignals: crInstall saves each old action here and crUninstall restores it
    // from the same slot.
    struct sigaction previous[kSignalCount] = {};
    // Kept after crUninstall, so a later crInstall finds it set and allocates no second stack.
    void *altStack = nullptr;
};

// First reached in crInstall before any handler is registered, so the static is already
// constructed when a signal arrives.
CrashState &state()
{
    static CrashState s;
    return s;
}

void setError(const char *text)
{
    std::snprintf(state().errorText, kErrorSize, "%s", text ? text : "");
}

// Async-signal-safe decimal writer.
void writeNumber(int fd, long value)
{
    char digits[24] = {};
    int pos = int(sizeof(digits));
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the smallest long, whose positive value does
    // not fit a long.
    unsigned long v
        = negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    // Fills the buffer from its end: for -42, '2' lands at index 23, '4' at 22 and '-' at 21, so
    // three bytes are written. The do loop still gives "0" for zero, and pos > 1 keeps a place for
    // the sign.
    do {
        digits[--pos] = char('0' + v % 10);
        v /= 10;
    } while (v != 0 && pos > 1);
    if (negative)
        digits[--pos] = '-';
    ssize_t ignored = ::write(fd, digits + pos, sizeof(digits) - size_t(pos));
    Q_UNUSED(ignored)
}

void writeText(int fd, const char *text)
{
    ssize_t ignored = ::write(fd, text, std::strlen(text));
    Q_UNUSED(ignored)
}

void writeReport(int signalNumber)
{
    CrashState &s = state();
    if (s.reportPath[0] == '\0')
        return;
    const int fd = ::open(s.reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    writeText(fd, "signal ");
    writeNumber(fd, signalNumber);
    writeText(fd, "\npid ");
    writeNumber(fd, long(::getpid()));
    writeText(fd, "\nbacktrace:\n");
    void *frames[64] = {};
    const int count = backtrace(frames, 64);
    // Writes straight to the descriptor; backtrace_symbols would allocate its result with malloc,
    // which may be unusable after a crash.
    backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
}

void reraise(int signalNumber)
{
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof(dfl));
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(signalNumber, &dfl, nullptr);
    // Blocked while this handler runs; delivered with the default action on return.
    raise(signalNumber);
}

void onFatalSignal(int signalNumber, siginfo_t *, void *)
{
    CrashState &s = state();
    // exchange returns the old value, so one thread alone gets false and reports. A second fatal
    // signal, such as a fault inside the callback, skips to reraise instead of looping.
    if (!s.crashed.exchange(true)) {
        writeReport(signalNumber);
        if (CrCrashCallback callback = s.callback.load()) {
            // Lives on the handler's stack: the callback must not keep the pointer.
            CrCrashCallbackInfo info;
            std::memset(&info, 0, sizeof(info));
            info.size = sizeof(info);
            info.reportFolder = s.reportFolder;
            info.stage = CR_CB_STAGE_PREPARE;
            info.signalNumber = signalNumber;
            info.userParam = s.userParam.load();
            callback(&info);
        }
    }
    reraise(signalNumber);
}

} // namespace

extern "C" {

int crInstall(const CrInstallInfo *info)
{
    CrashState &s = state();
    // The null test comes first; an exact size match rejects a caller built with another record
    // layout before its other fields are read.
    if (!info || info->size != sizeof(CrInstallInfo)) {
        setError("crInstall: the install record is missing or has a wrong size");
        return 1;
    }
    if (s.installed.load()) {
        setError("crInstall: the crash reporter is already installed");
        return 1;
    }
    if (!info->reportFolder || info->reportFolder[0] == '\0') {
        setError("crInstall: no report folder given");
        return 1;
    }
    const QByteArray folder(info->reportFolder);
    // The 64 spare bytes hold the separator, the file name with the process id and the terminating
    // NUL, so a folder of at most 4031 bytes is accepted and the path below is never cut.
    if (size_t(folder.size()) + 64 >= kPathSize) {
        setError("crInstall: the report folder path is too long");
        return 1;
    }
    if (!QDir().mkpath(QString::fromLocal8Bit(folder))) {
        setError("crInstall: the report folder cannot be created");
        return 1;
    }
    std::snprintf(s.reportFolder, kPathSize, "%s", folder.constData());
    const char *separator = folder.endsWith('/') ? "" : "/";
    // Folder "/tmp/r" and process id 42 give "/tmp/r/crash_42.txt"; "/tmp/r/" gives the same,
    // without a doubled slash.
    std::snprintf(s.reportPath, kPathSize, "%s%scrash_%ld.txt", folder.constData(), separator,
                  long(::getpid()));

    // The first call of backtrace() may load libgcc; do it now, not in the handler.
    void *warmUp[2] = {};
    backtrace(warmUp, 2);

    // A stack of its own, so a stack overflow of this thread can still be reported.
    if (!s.altStack) {
        const size_t stackSize = 64 * 1024;
        s.altStack = std::malloc(stackSize);
        if (s.altStack) {
            stack_t stack;
            std::memset(&stack, 0, sizeof(stack));
            stack.ss_sp = s.altStack;
            stack.ss_size = stackSize;
            sigaltstack(&stack, nullptr);
        }
    }

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = &onFatalSignal;
    // SA_ONSTACK is what makes the handler run on the stack given to sigaltstack above.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &action, &s.previous[i]);

    s.crashed.store(false);
    s.installed.store(true);
    setError("");
    qInfo("crash reporter: installed, reports go to %s; sending them to %s is not supported "
          "on this platform",
          s.reportFolder, info->url ? info->url : "");
    return 0;
}

int crGetLastErrorText(char *buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return 0;
    // Cuts a long text, and the length returned is that of the cut copy: with bufferSize 8,
    // "crInstall: ..." becomes "crInsta" and the answer is 7.
    std::snprintf(buffer, size_t(bufferSize), "%s", state().errorText);
    return int(std::strlen(buffer));
}

int crAddScreenshot(unsigned int flags, int jpegQuality)
{
    Q_UNUSED(flags)
    Q_UNUSED(jpegQuality)
    qInfo("crash reporter: screenshots are not supported on this platform");
    return 0;
}

int crSetCrashCallback(CrCrashCallback callback, void *userParam)
{
    CrashState &s = state();
    // Stored before the callback, so a handler that sees the new callback does not pair it with
    // the older parameter.
    s.userParam.store(userParam);
    s.callback.store(callback);
    return 0;
}

int crUninstall()
{
    CrashState &s = state();
    // Clears the flag and tests it in one step, so of two concurrent calls just one restores the
    // handlers.
    if (!s.installed.exchange(false)) {
        setError("crUninstall: the crash reporter is not installed");
        return 1;
    }
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &s.previous[i], nullptr);
    s.callback.store(nullptr);
    s.userParam.store(nullptr);
    return 0;
}

int crIsInstalled()
{
    return state().installed.load() ? 1 : 0;
}
}
