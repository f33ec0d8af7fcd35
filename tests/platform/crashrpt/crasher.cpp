// Installs the crash reporter, then fails in the way named by argv[2]:
//   segv | abort | fpe | ill | bus | twice (the callback itself crashes).
// The callback appends one line "callback <signal> <stage>" to argv[1]/callback.txt.
#include "crashrpt/crashrpt.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

std::string g_callbackFile;
bool g_crashInCallback = false;

int onCrash(CrCrashCallbackInfo *info)
{
    const int fd = ::open(g_callbackFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
        char line[128] = {};
        const int n = std::snprintf(line, sizeof(line), "callback %d %d %s\n", info->signalNumber,
                                    info->stage, info->userParam ? "user" : "none");
        ssize_t ignored = ::write(fd, line, size_t(n));
        (void)ignored;
        ::close(fd);
    }
    if (g_crashInCallback)
        raise(SIGSEGV);
    return CR_CB_CANCEL;
}

// A real invalid write; kept out of the sanitizers' checks so that a sanitizer
// build sees the same fault as the product.
__attribute__((no_sanitize("address", "undefined"), noinline)) void writeToNowhere()
{
    // The address is read at run time, so the compiler cannot prove the fault and drop it.
    static volatile std::uintptr_t nowhere = 0;
    *reinterpret_cast<volatile int *>(nowhere) = 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    const std::string folder = argv[1];
    const std::string mode = argv[2];
    g_callbackFile = folder + "/callback.txt";
    g_crashInCallback = mode == "twice";

    // No core files from crashes on purpose.
    struct rlimit noCore = { 0, 0 };
    setrlimit(RLIMIT_CORE, &noCore);

    CrInstallInfo info {};
    info.size = sizeof(info);
    info.appName = "crasher";
    info.appVersion = "1";
    info.url = "https://example.invalid/upload";
    info.reportFolder = argv[1];
    if (crInstall(&info) != 0)
        return 3;
    static int user = 0;
    crSetCrashCallback(&onCrash, &user);

    if (mode == "segv" || mode == "twice") {
        writeToNowhere();
    } else if (mode == "abort") {
        std::abort();
    } else {
        const int sig = mode == "fpe" ? SIGFPE : mode == "ill" ? SIGILL : SIGBUS;
        raise(sig);
    }
    return 0;
}
