#!/usr/bin/env bash
# Deep fuzzing with libFuzzer.  Builds the harnesses of tests/fuzz/ and the libraries they
# need (nothing else) in build-fuzz/ with clang, libFuzzer's coverage, AddressSanitizer and
# UBSan, and runs one harness for the seconds asked, from its committed seeds and tokens.
#   scripts/fuzz.sh NAME [SECONDS] [libFuzzer options...]
#                           runs fuzz_NAME (default 600 s); e.g. scripts/fuzz.sh rtcsignal 60
#   scripts/fuzz.sh --build builds every harness and runs none
#   scripts/fuzz.sh --list  names the harnesses
# What libFuzzer finds on the way (inputs that reach new code) goes to
# build-fuzz/fuzz/NAME/corpus/, never into the committed seeds; a finding is written to
# build-fuzz/fuzz/NAME/ as crash-*, leak-*, timeout-* or oom-*, and replays with
#   build-fuzz/bin/fuzz_NAME FILE
# TARVIN_JOBS=n caps the build's parallel jobs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-fuzz"
mapfile -t names < <(cd "$root/tests/fuzz" && ls fuzz_*.cpp | sed -e 's/^fuzz_//' -e 's/\.cpp$//')

usage()
{
    echo "usage: scripts/fuzz.sh NAME [SECONDS] [libFuzzer options...] | --build | --list" >&2
    echo "harnesses: ${names[*]}" >&2
    exit 2
}

configure_and_build()
{
    bash "$root/scripts/setup.sh" >&2
    export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
    # Only our code is built with the fuzzer's coverage; warnings are the gcc builds' job.
    CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja \
        -DTARVIN_SANITIZE=fuzzer -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTARVIN_BUILD_PLUGINS=OFF -DTARVIN_BUILD_BENCH=OFF >&2
    cmake --build "$build" -j "${TARVIN_JOBS:-$(nproc)}" --target "$@" >&2
}

case "${1:-}" in
--list)
    printf '%s\n' "${names[@]}"
    exit 0
    ;;
--build)
    configure_and_build "${names[@]/#/fuzz_}"
    exit 0
    ;;
"" | -*) usage ;;
esac
name=$1
shift
[ -f "$root/tests/fuzz/fuzz_$name.cpp" ] || usage
seconds=600
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi
configure_and_build "fuzz_$name"

work="$build/fuzz/$name"
mkdir -p "$work/corpus"
sanitizers="$root/scripts/sanitizers"
# The suppressions are for outside libraries only (scripts/sanitizers/lsan.supp).
export LSAN_OPTIONS="suppressions=$sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The harness's own options (tests/fuzz/CMakeLists.txt: no leak check for some, neither
# input by input nor as the program ends).
read -r -a options <"$build/fuzz/fuzz_$name.options" || true
if [[ " ${options[*]} " == *" -detect_leaks=0 "* ]]; then
    export ASAN_OPTIONS="detect_leaks=0"
fi
cd "$work"
# The first folder gets what libFuzzer finds; the committed seeds are read only.
exec "$build/bin/fuzz_$name" "$work/corpus" "$root/tests/fuzz/corpus/$name" \
    -dict="$root/tests/fuzz/dict/$name.dict" -max_total_time="$seconds" \
    -artifact_prefix="$work/" -print_final_stats=1 "${options[@]}" "$@"
