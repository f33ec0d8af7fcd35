#pragma once

#include <QString>

// Chooses the render back end ("desktop", "soft" or "d3d") from the requested name, the
// test configuration ("opengl") and the stored OpenGL-supported flag, prepares the
// program folder's OpenGL libraries and sets Qt's OpenGL attributes.  Must run before the
// application object exists.  Returns the chosen name; any other name sets nothing.
// A start that restartWithD3d made takes the flag as false whatever the settings say: the
// probe's answer may not have been kept (a full disk), and probing again would restart
// the program again, every second, for as long as the disk stays full.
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
// only when the program cannot be started, after logging why.  The new start finds
// kRestartedForOpenGl in its environment (and takes it out).
void restartWithD3d(int argc, char *argv[]);

// The environment variable by which a start knows that the one before it found desktop
// OpenGL too old.
extern const char kRestartedForOpenGl[];
