# Extra libraries of the process-shell helpers in app/Util: the X11 window list talks to
# the X server through xcb.  Included by app/CMakeLists.txt for ClientBase.
pkg_check_modules(TARVIN_XCB REQUIRED IMPORTED_TARGET xcb)
set(TARVIN_SHELL_EXTRA_LIBS PkgConfig::TARVIN_XCB)
