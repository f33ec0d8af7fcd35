#!/usr/bin/env bash
# Configures and builds the tree, with compiler warnings as errors.
#   scripts/build.sh            -> build/, everything
#   scripts/build.sh --asan     -> build-asan/, everything with AddressSanitizer and UBSan
#   scripts/build.sh --tsan     -> build-tsan/ with ThreadSanitizer: only the test programs
#                                  labelled "threads" and what they need
#   scripts/build.sh [--asan] TARGET...
#                               -> only the named targets and what they need, e.g.
#                                  "TarvinClass roomcore-member"
# TARVIN_JOBS=n caps the parallel jobs of the build (default: every core).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
extra=()
targets=()
case "${1:-}" in
--asan)
    build="$root/build-asan"
    extra+=(-DTARVIN_SANITIZE=address -DCMAKE_BUILD_TYPE=Debug)
    shift
    ;;
--tsan)
    build="$root/build-tsan"
    extra+=(-DTARVIN_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug -DTARVIN_BUILD_BENCH=OFF)
    targets+=(--target tests_threads)
    shift
    ;;
-*)
    echo "build: unknown option $1 (use --asan or --tsan, then target names)" >&2
    exit 2
    ;;
esac
if [ $# -gt 0 ]; then
    targets=(--target "$@")
fi
# Compiler-cache entries keyed on paths relative to the checkout, so that a clone in
# another folder still finds what an earlier build compiled.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
# The test programs share precompiled headers (cmake/TarvinTestHeaders.cmake): ccache
# caches a compile that uses one only with this sloppiness (the cache key then holds the
# precompiled header itself, not the macros it was made with; no source here reads
# __DATE__ or __TIME__).
# A precompiled header is some 150 MB that ccache hashes for every compile using it; its
# inode cache keeps the hash while the file stays the same.
if command -v ccache >/dev/null; then
    sloppiness=$(ccache --get-config sloppiness 2>/dev/null || true)
    export CCACHE_SLOPPINESS="${sloppiness:+$sloppiness,}pch_defines,time_macros"
    export CCACHE_INODECACHE=1
fi
# rcc writes each resource file's modification time into its output, and a fresh clone's
# files are as new as the clone: one fixed time keeps the generated sources the same.
# (The program never reads the time of a resource.)
export QT_RCC_SOURCE_DATE_OVERRIDE="${QT_RCC_SOURCE_DATE_OVERRIDE:-1}"
# Progress and errors go to standard error; standard output carries only the folder.
bash "$root/scripts/setup.sh" >&2
cmake -S "$root" -B "$build" -G Ninja -DTARVIN_WERROR=ON "${extra[@]}" >&2
# moc's run for a target depends only on the files it read the last time: a header added to
# a library's folder (found by its glob) is not read until another file of the target
# changes, and the library links without the new class's meta-object.  The configure step
# rewrites a target's moc list only when it changed; its run is then due.
while IFS= read -r -d '' info; do
    dir=${info%/CMakeFiles/*}
    target=$(basename "$(dirname "$info")" .dir)
    stamp="$dir/$target/timestamp"
    if [ -f "$stamp" ] && [ "$info" -nt "$stamp" ]; then
        rm -f "$stamp"
    fi
done < <(find "$build" -path '*/CMakeFiles/*_autogen.dir/AutogenInfo.json' -print0)
cmake --build "$build" -j "${TARVIN_JOBS:-$(nproc)}" "${targets[@]}" >&2
echo "$build"
