#!/usr/bin/env bash
# Installs what is missing, builds, and starts the client on the embedded local room
# (no class server needed).  Arguments replace the default ones, e.g.
#   scripts/run-local.sh --role 0 --nickname Student --cookies local
# --devices: 0 a class, with the device check first when the devices changed or never
# passed; 1 only the device check, when needed; 2 only the device check, always.
# Instead of the class, a past one played back (the student Ada watches it):
#   scripts/run-local.sh --replay     the replay window: the recording with the class's
#                                     question page over it where it was open (class 10002)
#   scripts/run-local.sh --playback   the playback dialog: the recording's parts one after
#                                     the other (class 10003)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Only the program and what it loads (its libraries and translations), not the tests.
build=$(bash "$root/scripts/build.sh" TarvinClass | tail -n 1)
args=("$@")
# The web engine's sandbox cannot run as root (it stops the program when a web page is
# first shown, e.g. the slide deck on entering the class): as root it runs without it.
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
case "${args[0]:-}" in
"") args=(--id 10001 --role 1 --nickname Teacher --cookies local --host local --devices 0) ;;
--replay) args=(--id 10002 --role 0 --nickname Ada --cookies local --host local) ;;
--playback) args=(--id 10003 --role 0 --nickname Ada --cookies local --host local) ;;
esac
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run-local: no display found; starting the client on a private X server" >&2
    exec "$root/scripts/with-xvfb.sh" "$build/bin/TarvinClass" "${args[@]}"
fi
exec "$build/bin/TarvinClass" "${args[@]}"
