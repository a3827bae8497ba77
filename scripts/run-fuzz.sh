#!/usr/bin/env bash
# Runs each device-parser fuzz target for a bounded time from a small seed
# corpus kept under the fuzz build folder, and stops at the first failure
# (the crashing input is left as crash-* in that folder).
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
corpus="$build/fuzz-corpus"

seed() { # target name contents
  mkdir -p "$corpus/$1"
  printf "$3" >"$corpus/$1/$2"
}
# The first bytes choose the number window and the piece length.
seed fuzz_cardreader swipe '\x01\x05\x07000031234500000\r'
seed fuzz_cardreader pieces '\x02\x0a\x01;1234567890?\r42\r'
seed fuzz_callerid call '\x0bSEEID\r\nDate:12-15\r\nNumber:01012345678\r\nEnd\r\n'
seed fuzz_callerid nonumber '\x03RING\r\nEnd\r\nNumber:02\r\nEn'

for target in fuzz_cardreader fuzz_callerid; do
  echo "== $target ($seconds s)"
  log="$build/$target.log"
  status=0
  # A small quarantine keeps the peak memory a measure of the parsers themselves.
  (cd "$build" && ASAN_OPTIONS=quarantine_size_mb=16 "tests/devices/$target" -max_total_time="$seconds" \
    -max_len=65536 -rss_limit_mb=256 -malloc_limit_mb=64 -print_final_stats=1 "fuzz-corpus/$target") \
    >"$log" 2>&1 || status=$?
  grep -E '^(Done [0-9]+ runs|stat::new_units_added|stat::peak_rss_mb)' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -40 "$log"
    echo "$target failed (log: $log)"
    exit 1
  fi
done
