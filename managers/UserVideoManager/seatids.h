#pragma once

// Fixed values of the seats shared by the seat manager's files.
namespace seats {

// The teacher's second camera takes part in the class as this member.
constexpr char kSecondCameraUserId[] = "1daa55f0-96db-2375-f01f-d96e11fb8959";
// The board page is this many units wide; stage rectangles travel in page units.
constexpr double kPageWidth = 1240.0;
// The teacher's board keeps a band of this height above the page.
constexpr int kTopBand = 30;

} // namespace seats
