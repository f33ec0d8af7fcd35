#!/usr/bin/env bash
# Configures and builds the whole tree.
#   scripts/build.sh            -> build/
#   scripts/build.sh --asan     -> build-asan/ with AddressSanitizer and UBSan
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
extra=()
if [ "${1:-}" = "--asan" ]; then
    build="$root/build-asan"
    extra+=(-DTARVIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja "${extra[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
echo "$build"
