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
# The crash-reporter tests install their own fatal-signal handlers, so the sanitizer must
# leave those signals alone (memory errors are still caught and reported).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:allow_user_segv_handler=1}
cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
