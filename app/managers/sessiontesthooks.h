#pragma once

// Test-only settings of the session, all off by default.  A test that starts the program
// sets them in the program's environment (read once, on first use); an in-process test
// uses the setters.  The product never sets them.
//   TARVIN_TEST_ROOM_INFO_TIMEOUT_MS  wait this long for the room information instead of 10 s
//   TARVIN_TEST_CLOSE_CLASSROOM_MS    close the classroom window this long after it is shown,
//                                     the way the system's close button does
//   TARVIN_TEST_DISMISS_NOTICE_MS     the forced-exit notice closes itself after this long,
//                                     as if its button were pressed
// A value of -1 (or an unset or unreadable variable) means off.
namespace SessionTestHooks {

int roomInfoTimeoutMs();
int closeClassroomAfterMs();
int dismissNoticeAfterMs();

void setRoomInfoTimeoutMs(int ms);
void setCloseClassroomAfterMs(int ms);
void setDismissNoticeAfterMs(int ms);

} // namespace SessionTestHooks
