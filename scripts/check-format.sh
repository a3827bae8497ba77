#!/usr/bin/env bash
# Lists the C++ files that .clang-format would change and fails when there is
# one. With no arguments, every tracked .h and .cpp file.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed (apt-get install clang-format)" >&2; exit 2; }
if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(git ls-files '*.h' '*.cpp'); fi
# Batches on every core; each violation is reported as FILE:LINE:COL: error: ...
bad=$(printf '%s\0' "${files[@]}" \
  | { xargs -0 -P "$(nproc)" -n 32 clang-format --dry-run --Werror 2>&1 >/dev/null || true; } \
  | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
[ -z "$bad" ] && exit 0
echo "Not in the style of .clang-format (mend with clang-format -i):"
echo "$bad"
exit 1
