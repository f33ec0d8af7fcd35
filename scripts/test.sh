#!/usr/bin/env bash
# Installs what is missing, builds, and runs the tests headless: what CI runs.
#   scripts/test.sh            both, in this order, stopping at the first failure:
#                              the whole suite under AddressSanitizer and UBSan
#                              (build-asan/: one build serves as the normal run and the
#                              sanitizer run), then the tests labelled "threads" under
#                              ThreadSanitizer (build-tsan/)
#   scripts/test.sh --quick    the whole suite without sanitizers (build/, the build
#                              scripts/run-local.sh runs)
#   scripts/test.sh --asan     the AddressSanitizer and UBSan run only
#   scripts/test.sh --tsan     the ThreadSanitizer run only
# Extra arguments after the options go to ctest (e.g. -R tst_cmdline).
# Each step prints how long it took.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
flavours=(asan tsan)
case "${1:-}" in
--quick)
    flavours=(normal)
    shift
    ;;
--asan)
    flavours=(asan)
    shift
    ;;
--tsan)
    flavours=(tsan)
    shift
    ;;
esac
# One test more than there are cores: many tests spend much of their time waiting (a page
# loading, a timer, a broker's answer).  On two cores the suite took 1,965 s with two at a
# time and 1,511 s with three.  Twelve at a time on eight cores failed two tests in its
# first run (a web page's timing, a leak report from Qt's clean-up at exit), where eight
# had passed run after run.  A test that runs programs of its own claims more than one
# place (PROCESSORS).
jobs=$(($(nproc) + 1))

# Runs a step and prints its time in seconds.
timed()
{
    local name=$1 start=$SECONDS
    shift
    "$@"
    echo "test: $name took $((SECONDS - start)) s" >&2
}

for flavour in "${flavours[@]}"; do
    build_args=()
    ctest_args=()
    case $flavour in
    asan) build_args=(--asan) ;;
    tsan)
        build_args=(--tsan)
        ctest_args=(-L threads)
        ;;
    esac
    start=$SECONDS
    build=$(bash "$root/scripts/build.sh" "${build_args[@]}" | tail -n 1)
    echo "test: $flavour configure and build took $((SECONDS - start)) s" >&2
    timed "$flavour ctest" ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$jobs" \
        "${ctest_args[@]}" "$@"
done
