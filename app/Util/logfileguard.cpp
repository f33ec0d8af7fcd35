#include "app/Util/logfileguard.h"

#include "app/Global/globalconstants.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// One word per process, whichever severity's file failed first.
std::atomic<bool> s_told { false };

// The errors that mean the disk (or the user's share of it) is full.
bool isDiskFull(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

} // namespace

LogFileGuard::LogFileGuard(google::base::Logger *fileLogger, std::FILE *report)
    : m_fileLogger(fileLogger)
    , m_report(report)
{ }

void LogFileGuard::install()
{
    for (const google::LogSeverity severity :
         { google::GLOG_INFO, google::GLOG_WARNING, google::GLOG_ERROR, google::GLOG_FATAL }) {
        google::base::Logger *current = google::base::GetLogger(severity);
        if (!dynamic_cast<LogFileGuard *>(current))
            google::base::SetLogger(severity, new LogFileGuard(current, stderr));
    }
}

void LogFileGuard::Write(bool forceFlush, time_t timestamp, const char *message, size_t length)
{
    const int saved = errno;
    // glog leaves the write's error in errno when it gives the file up.
    errno = 0;
    m_fileLogger->Write(forceFlush, timestamp, message, length);
    noteFailure(errno);
    errno = saved;
}

void LogFileGuard::Flush()
{
    const int saved = errno;
    errno = 0;
    m_fileLogger->Flush();
    noteFailure(errno);
    errno = saved;
}

google::uint32 LogFileGuard::LogSize()
{
    return m_fileLogger->LogSize();
}

void LogFileGuard::noteFailure(int error)
{
    if (!isDiskFull(error) || s_told.exchange(true))
        return;
    std::fprintf(m_report,
                 "%s: the log files cannot be written (%s); the log goes on only on standard "
                 "error\n",
                 kAppName, std::strerror(error));
    std::fflush(m_report);
}
