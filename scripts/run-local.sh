#!/usr/bin/env bash
# Installs what is missing, builds, and starts the client on the embedded local room
# (no class server needed).  Arguments replace the default ones, e.g.
#   scripts/run-local.sh --role 0 --nickname Student --cookies local
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(bash "$root/scripts/build.sh" | tail -n 1)
args=("$@")
if [ ${#args[@]} -eq 0 ]; then
    args=(--id 10001 --role 1 --nickname Teacher --cookies local --host local)
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run-local: no display found; starting the client on a private X server" >&2
    exec "$root/scripts/with-xvfb.sh" "$build/bin/TarvinClass" "${args[@]}"
fi
exec "$build/bin/TarvinClass" "${args[@]}"
