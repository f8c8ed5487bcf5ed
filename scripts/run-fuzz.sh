#!/usr/bin/env bash
# Runs the libFuzzer targets of a BRINDLE_FUZZ build for a number of seconds each, a few at once.
#   scripts/run-fuzz.sh <build folder> <seconds> [target[:seconds]...]
# FUZZ_JOBS sets how many run at once (3); FUZZ_KEEP_GOING=1 keeps a target fuzzing after a
# failure (libFuzzer's fork mode) instead of stopping at the first. New corpus inputs and failing
# inputs stay under <build folder>/fuzz-work; the committed seeds are only read.
set -euo pipefail

build=$(cd "$1" && pwd)
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
sources="$root/Tests/Fuzz"
work="$build/fuzz-work"
programs="$build/Tests/Fuzz"

if [ "$#" -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(find "$programs" -maxdepth 1 -type f -name 'fuzz_*' -executable -printf '%f\n' |
    sed 's/^fuzz_//' | sort)
fi

export TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/Tests/Support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The targets stage each input as files: memory-backed folders keep that cheap.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm

run_one() {
  local target=${1%%:*} seconds=$seconds
  [ "$1" != "$target" ] && seconds=${1#*:}
  mkdir -p "$work/corpus/$target" "$work/artifacts/$target" "$work/logs"
  local mode=()
  [ "${FUZZ_KEEP_GOING:-0}" = 1 ] && mode=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  "$programs/fuzz_$target" "${mode[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/$target/" \
    "$work/corpus/$target" "$sources/corpus/$target" \
    $( [ -d "$sources/regressions/$target" ] && echo "$sources/regressions/$target" ) \
    >"$work/logs/$target.log" 2>&1 || true
}
export -f run_one
export programs sources work seconds

printf '%s\n' "${targets[@]}" | xargs -P "${FUZZ_JOBS:-3}" -I{} bash -c 'run_one {}'

status=0
printf '%-24s %12s %8s %6s %7s %s\n' target runs seconds cov ft failures
for spec in "${targets[@]}"; do
  target=${spec%%:*} length=$seconds
  [ "$spec" != "$target" ] && length=${spec#*:}
  log="$work/logs/$target.log"
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  [ -z "$runs" ] && runs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#' || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  failures=$(find "$work/artifacts/$target" -type f | wc -l)
  printf '%-24s %12s %8s %6s %7s %s\n' "$target" "${runs:-?}" "$length" "${cov:-?}" "${ft:-?}" "$failures"
  [ "$failures" -gt 0 ] && status=1
done
[ "$status" -ne 0 ] && echo "failing inputs are in $work/artifacts; logs in $work/logs"
exit $status
