#pragma once

#include <glog/logging.h>

#include <cstdio>

// Stands in front of glog's file logger of one severity.  glog stops writing a log file
// when the disk is full and tells nobody; the guard notices the failed write and says once
// per process on standard error that the log files are not being written (the log lines
// still reach standard error).  glog goes on trying (the logging set-up does not let it
// stop on a full disk), so the files take the log again once there is room.  glog owns
// the guard once installed.
class LogFileGuard : public google::base::Logger
{
public:
    LogFileGuard(google::base::Logger *fileLogger, std::FILE *report);

    // Puts a guard in front of the file logger of every severity (once; a later call
    // changes nothing).  The report goes to standard error.
    static void install();

    void Write(bool forceFlush, time_t timestamp, const char *message, size_t length) override;
    void Flush() override;
    google::uint32 LogSize() override;

private:
    // Looks at errno after the file logger's work.
    void noteFailure(int error);

    google::base::Logger *m_fileLogger; // glog's own, never deleted here
    std::FILE *m_report;
};
