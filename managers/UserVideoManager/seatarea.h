#pragma once

// Where a member's tile stands: the main seat row, the board (on stage), or the flexible
// row of a floating seat window.
enum class SeatArea {
    Row,
    Stage,
    FlexRow,
};
