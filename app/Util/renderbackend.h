#pragma once

#include <QString>

// Chooses the render back end ("desktop", "soft" or "d3d") from the requested name, the
// test configuration ("opengl") and the stored OpenGL-supported flag, prepares the
// program folder's OpenGL libraries and sets Qt's OpenGL attributes.  Must run before the
// application object exists.  Returns the chosen name; any other name sets nothing.
QString chooseRenderBackend(const QString &requested);
QString chooseRenderBackend(const QString &requested, const QString &programFolder);

// With "desktop", creates an OpenGL context and answers whether its version is at least
// 2.1, storing the answer as the OpenGL-supported flag; other names answer true unprobed.
// Runs after the application object exists.
bool probeOpenGL(const QString &backend);

// The answer of an earlier probe when one is kept in the local settings, else
// probeOpenGL(backend): the driver is probed once, not on every start (a context costs
// the driver's whole loading).  Other names than "desktop" answer true unprobed.
bool checkOpenGL(const QString &backend);

// Replaces this process by a new start of the program with the same arguments (argv[1..],
// each passed as it is, spaces included), so the process keeps its id and nothing is left
// behind.  The program is argv[0] when that holds a path, else this program's own file.
// The application object must be gone first (it holds the single-instance lock).  Returns
// only when the program cannot be started, after logging why.
void restartWithD3d(int argc, char *argv[]);
