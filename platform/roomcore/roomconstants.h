#pragma once

#include <QLatin1String>

// Values that every member of a room must agree on, written once.
namespace room {

// What members exchange about a board page (canvas records, cursor positions, scroll
// offsets, stage rectangles and timers) is in page units: a page is this many units wide.
constexpr double pageWidth = 1240.0;

// The teacher's second camera takes part in the class as a member with this user id: its
// stage-up switches the second camera's stream on.
constexpr QLatin1String secondCameraUserId("1daa55f0-96db-2375-f01f-d96e11fb8959");

} // namespace room
