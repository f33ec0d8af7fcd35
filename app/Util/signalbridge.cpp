/*
 * Moves termination signals out of handler context through a pipe: the handler writes one byte,
 * the event loop wakes onReadable, and that drains the pipe and emits once per byte. The handler
 * and the object share s_writeFd, whose value of 0 or more also marks a bridge as present.
 */
#include "app/Util/signalbridge.h"

#include <QSocketNotifier>

#include <glog/logging.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

constexpr int kSignals[] = { SIGTERM, SIGINT, SIGHUP };

// The write end of the pipe, read by the handler.
std::atomic<int> s_writeFd { -1 };

void onTerminationSignal(int signalNumber)
{
    // write may change errno, and the interrupted code may be about to read its own value.
    const int savedErrno = errno;
    const int fd = s_writeFd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds a request; this one may go.
        const ssize_t ignored = ::write(fd, &byte, 1);
        static_cast<void>(ignored);
    }
    errno = savedErrno;
}

} // namespace

SignalBridge::SignalBridge(QObject *parent)
    : QObject(parent)
{
    if (s_writeFd.load() >= 0) {
        LOG(ERROR) << "termination signals are already bridged";
        return;
    }
    int fds[2] = { -1, -1 };
    // Non-blocking at both ends: a full pipe cannot stall the handler, and the read loop in
    // onReadable ends once the pipe is empty.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        LOG(ERROR) << "termination signals not bridged: pipe failed, errno " << errno;
        return;
    }
    m_readFd = fds[0];
    m_writeFd = fds[1];
    // Set before the handlers are installed, so that the first signal already finds the pipe.
    s_writeFd.store(m_writeFd);
    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalBridge::onReadable);

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = &onTerminationSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &m_previous[i]);
    m_installed = true;
}

SignalBridge::~SignalBridge()
{
    // Handlers go back before the descriptors close, or a late signal could write to a closed or
    // reused number.
    if (m_installed) {
        for (size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &m_previous[i], nullptr);
        s_writeFd.store(-1);
    }
    delete m_notifier;
    if (m_readFd >= 0)
        ::close(m_readFd);
    if (m_writeFd >= 0)
        ::close(m_writeFd);
}

void SignalBridge::onReadable()
{
    unsigned char bytes[16];
    ssize_t count = 0;
    while ((count = ::read(m_readFd, bytes, sizeof(bytes))) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            LOG(INFO) << "termination signal " << int(bytes[i]);
            emit sigTerminationRequested(int(bytes[i]));
        }
    }
}
