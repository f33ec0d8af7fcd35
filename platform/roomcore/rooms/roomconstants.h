#pragma once

#include <QLatin1String>

// Values that every member of a room must agree on, written once.
namespace room {

// What members exchange about a board page (canvas records, cursor positions, scroll
// offsets, stage rectangles and timers) is in page units: a page is this many units wide.
constexpr double pageWidth = 1240.0;

// The teacher's second camera takes part in the class as a member with this user id: its
// stage-up switches the second camera's stream on.  (Its length is given: QLatin1String
// counts a bare pointer's characters with strlen, which only gcc takes as a constant.)
constexpr char secondCameraUserIdText[] = "1daa55f0-96db-2375-f01f-d96e11fb8959";
constexpr QLatin1String secondCameraUserId(secondCameraUserIdText,
                                           int(sizeof secondCameraUserIdText) - 1);

} // namespace room
