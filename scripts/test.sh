#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless.
#   scripts/test.sh            normal build
#   scripts/test.sh --asan     the suite under AddressSanitizer and UBSan
# Extra arguments after the options go to ctest (e.g. -R tst_cmdline).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=()
if [ "${1:-}" = "--asan" ]; then
    mode=(--asan)
    shift
fi
build=$(bash "$root/scripts/build.sh" "${mode[@]}" | tail -n 1)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
