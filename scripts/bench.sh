#!/usr/bin/env bash
# Builds and runs every benchmark, then the colour comparison beside the
# reference extractors (bench/lumen/compare.sh); each prints its figures and
# then its goals as ratios measured in the same run, with the machine's load
# average before and after, since the figures are taken on a shared machine.
# Exit status 1 when a goal is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh default
cmake --build build/default
load() { echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"; }
status=0
for bench in build/default/bin/bench_*; do
  echo "== ${bench##*/}  ($(load))"
  "$bench" "$@" || status=1
done
echo "== bench/lumen/compare.sh  ($(load))"
bench/lumen/compare.sh build/default || status=1
load
exit $status
