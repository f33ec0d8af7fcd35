#include "childprocess.h"

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

ChildProcess::ChildProcess(QObject *parent)
    : QProcess(parent)
    , m_parentPid(::getpid())
{ }

void ChildProcess::setupChildProcess()
{
    // In the child, before the program runs.  A parent gone already (between the fork and
    // here) would never send the signal: the child then ends at once.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != m_parentPid)
        ::_exit(1);
}
