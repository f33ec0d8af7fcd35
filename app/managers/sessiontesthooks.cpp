/*
 * Keeps three millisecond settings in one process-wide record, filled from the environment when a
 * getter or setter first runs. The setters overwrite that same record, so a change of the
 * environment after the first use is not seen.
 */
#include "app/managers/sessiontesthooks.h"

#include <QByteArray>
#include <QtGlobal>

namespace {

int fromEnvironment(const char *name)
{
    bool ok = false;
    // ok stays false for an unset or non-numeric variable, so "abc" and "-5" both give -1, while
    // "0" is kept as 0.
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value >= 0 ? value : -1;
}

struct Hooks
{
    int roomInfoTimeoutMs = fromEnvironment("TARVIN_TEST_ROOM_INFO_TIMEOUT_MS");
    int closeClassroomAfterMs = fromEnvironment("TARVIN_TEST_CLOSE_CLASSROOM_MS");
    int dismissNoticeAfterMs = fromEnvironment("TARVIN_TEST_DISMISS_NOTICE_MS");
};

Hooks &hooks()
{
    static Hooks values;
    return values;
}

} // namespace

namespace SessionTestHooks {

int roomInfoTimeoutMs()
{
    return hooks().roomInfoTimeoutMs;
}

int closeClassroomAfterMs()
{
    return hooks().closeClassroomAfterMs;
}

int dismissNoticeAfterMs()
{
    return hooks().dismissNoticeAfterMs;
}

void setRoomInfoTimeoutMs(int ms)
{
    hooks().roomInfoTimeoutMs = ms;
}

void setCloseClassroomAfterMs(int ms)
{
    hooks().closeClassroomAfterMs = ms;
}

void setDismissNoticeAfterMs(int ms)
{
    hooks().dismissNoticeAfterMs = ms;
}

} // namespace SessionTestHooks
