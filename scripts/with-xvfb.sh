#!/usr/bin/env bash
# Runs a command on a private Xvfb server (free display picked by the server itself,
# so parallel tests never race for a number) with Mesa's software GL.
#   with-xvfb.sh [--two-screens] command...
# --two-screens: two screens joined by Xinerama (1280x800 primary, 1024x768 secondary),
# which Qt lists as two QScreens; RandR is off so that Qt reads the Xinerama heads.  Xvfb
# cannot place a screen beside another: both heads start at the origin.
set -uo pipefail
screens=(-screen 0 1920x1080x24)
if [ "${1:-}" = "--two-screens" ]; then
    shift
    screens=(-screen 0 1280x800x24 -screen 1 1024x768x24 +xinerama -extension RANDR)
fi
# -noreset: by default the server resets itself whenever its last client disconnects, and
# a connection made while it resets is refused.  A test that opens and closes its own
# display for each case (a GL context per case) then failed now and then on a loaded
# machine with "cannot open the X display" at the start of a later case.
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 "${screens[@]}" -nolisten tcp -noreset +extension GLX 3>"$fifo" 2>/dev/null &
xpid=$!
trap 'kill "$xpid" 2>/dev/null' EXIT
read -r -t 20 num <"$fifo"
rm -f "$fifo"
if [ -z "${num:-}" ]; then
    echo "with-xvfb: Xvfb did not start" >&2
    kill "$xpid" 2>/dev/null
    exit 1
fi
export DISPLAY=":$num"
export LIBGL_ALWAYS_SOFTWARE=1
# Mesa's software driver is unloaded when the program closes its display, before the leak
# check at exit.  On some machines (seen with an AMD processor) it keeps a block it made
# once, while setting itself up, in a static of its own; unloaded, the block looks leaked,
# from an unnamed library that no suppression can name.  Under the leak check the driver
# stays loaded to the end.  So does Mesa's GLX library, which the GL vendor library loads
# when a program makes a GLX context of its own (the camera road's plug-ins) and unloads
# with that context's display, leaving a block of the same kind.
if [[ ${ASAN_OPTIONS:-} == *detect_leaks=1* ]]; then
    for driver in /usr/lib/*/dri/swrast_dri.so /usr/lib/*/libGLX_mesa.so.0; do
        if [ -f "$driver" ]; then
            export LD_PRELOAD="${LD_PRELOAD:+$LD_PRELOAD:}$driver"
            # The driver defines none of the functions the sanitizer takes over: it may
            # come before the sanitizer's runtime in the list of libraries.
            export ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
        fi
    done
fi
"$@"
exit $?
