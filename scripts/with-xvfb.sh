#!/usr/bin/env bash
# Runs a command on a private Xvfb server (free display picked by the server itself,
# so parallel tests never race for a number) with Mesa's software GL.
set -uo pipefail
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp +extension GLX 3>"$fifo" 2>/dev/null &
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
"$@"
exit $?
