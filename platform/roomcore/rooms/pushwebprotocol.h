#pragma once

// Kinds of a web page the teacher pushes to the class.  0 covers the whole main panel;
// the others lie over the board.
namespace PushWebProtocol {
enum Type { FullPanel = 0, OverBoard = 1 };
}
