#!/usr/bin/env bash
# Fails when a C++ file differs from what clang-format makes of it (.clang-format at the
# root).  scripts/check-format.sh --fix rewrites the files instead.  CLANG_FORMAT names the
# program when it is not "clang-format" on the PATH.
set -euo pipefail
clang_format=${CLANG_FORMAT:-clang-format}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.h' '*.cpp')
else
    mapfile -t files < <(find . -path ./build\* -prune -o \( -name '*.h' -o -name '*.cpp' \) -print)
fi
existing=()
for f in "${files[@]}"; do
    [ -f "$f" ] && existing+=("$f")
done
files=("${existing[@]}")
# Finding nothing to check is a fault (a failed file listing, the wrong folder), never a pass.
if [ ${#files[@]} -eq 0 ]; then
    echo "check-format: no C++ files found under $root" >&2
    exit 1
fi
if [ "${1:-}" = "--fix" ]; then
    "$clang_format" -i "${files[@]}"
    exit 0
fi
"$clang_format" --dry-run --Werror "${files[@]}"
