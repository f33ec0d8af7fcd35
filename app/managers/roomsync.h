#pragma once

// The synchronisation of every Roomcore manager the class uses, started when the sync
// channel is joined and stopped when the class is left, and the teacher's clearing of
// the room when the class ends.
namespace RoomSync {

// The managers of the local role (UserManager's role) and those both roles share.
void startAll();
void stopAll();
// Clears what the teacher left on the boards, slides, pushed pages, videos and timers.
void clearTeacherRoom(bool cloudSlides);

} // namespace RoomSync
