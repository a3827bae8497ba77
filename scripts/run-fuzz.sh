#!/usr/bin/env bash
# Runs each device-parser fuzz target for a bounded time, starting from the
# seeds in tests/devices/fuzz-seeds/<target> (copied into a corpus under the
# fuzz build folder, which keeps what the runs found), and stops at the first
# failure (the crashing input is left as crash-* in that folder).
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
seeds="$(dirname "$0")/../tests/devices/fuzz-seeds"

for exe in "$build"/tests/devices/fuzz_*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue # not the build's own folders (fuzz_*_autogen)
  target=$(basename "$exe")
  mkdir -p "$build/fuzz-corpus/$target"
  if [ -d "$seeds/$target" ]; then cp -n "$seeds/$target"/* "$build/fuzz-corpus/$target/"; fi
  echo "== $target ($seconds s)"
  log="$build/$target.log"
  status=0
  # A small quarantine keeps the peak memory a measure of the parsers themselves;
  # the targets that drive a terminal on a store also carry Qt and SQLite, and
  # AddressSanitizer's allocator keeps what they freed, so the limit leaves room.
  # The parsers log every line they drop; at thousands of inputs a second
  # that writing, not the parsing, would be what is measured.
  (cd "$build" && QT_LOGGING_RULES="kivotra.*=false" ASAN_OPTIONS=quarantine_size_mb=16 "tests/devices/$target" -max_total_time="$seconds" \
    -max_len=65536 -rss_limit_mb=1024 -malloc_limit_mb=64 -print_final_stats=1 "fuzz-corpus/$target") \
    >"$log" 2>&1 || status=$?
  grep -E '^(Done [0-9]+ runs|stat::new_units_added|stat::peak_rss_mb)' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -40 "$log"
    echo "$target failed (log: $log)"
    exit 1
  fi
done
