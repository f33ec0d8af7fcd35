#pragma once

// Fixed values of the seats shared by the seat manager's files.
namespace seats {

// The teacher's board keeps a band of this height above the page.
constexpr int kTopBand = 30;

} // namespace seats
