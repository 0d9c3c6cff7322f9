#!/usr/bin/env bash
# Builds the libFuzzer targets (in the sanitized build, build/asan) and runs each for SECONDS (default 60), at most
# JOBS at once (default 4). Corpora grow in build/asan/corpus/<target>, seeded
# from the files each target names in fuzz/CMakeLists.txt; a crash leaves its
# input in build/asan/crashes/ and makes the script fail.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
parallel="${JOBS:-4}"

scripts/setup.sh asan
cmake --build --preset fuzz
out=build/asan
mkdir -p "$out/crashes" "$out/logs"

run_target() {
  local name="$1"; shift
  local corpus="$out/corpus/$name"
  if [[ ! -d "$corpus" ]]; then
    mkdir -p "$corpus"
    find "$@" -type f -size -1024k -exec sh -c 'for f; do cp "$f" "$0/$(sha1sum "$f" | cut -c1-40)"; done' "$corpus" {} +
  fi
  # Leaks are left to the sanitized test run; a run that stalls counts as a crash.
  local status=0
  ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    "$out/bin/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 -print_final_stats=1 \
    -artifact_prefix="$out/crashes/$name-" "$corpus" > "$out/logs/$name.log" 2>&1 || status=$?
  echo "$status" > "$out/logs/$name.status"
}

names=()
while read -r name seeds; do
  [[ $# -gt 0 && ! " $* " =~ " $name " ]] && continue
  # shellcheck disable=SC2086
  run_target "$name" $seeds < /dev/null &
  names+=("$name")
  while (( $(jobs -rp | wc -l) >= parallel )); do wait -n || true; done
done < "$out/fuzz/targets.txt"
wait

failed=0
for name in "${names[@]}"; do
  if [[ "$(cat "$out/logs/$name.status")" == 0 ]]; then status=ok; else status=CRASHED; failed=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$name.log" | grep -o '[0-9]*$' || echo "?")
  echo "fuzz $name: $status, $runs runs in ${seconds}s (log $out/logs/$name.log)"
done
exit "$failed"
