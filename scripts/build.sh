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
# Progress and errors go to standard error; standard output carries only the folder.
bash "$root/scripts/setup.sh" >&2
cmake -S "$root" -B "$build" -G Ninja "${extra[@]}" >&2
cmake --build "$build" -j "$(nproc)" >&2
echo "$build"
