#!/usr/bin/env bash
# Builds and runs every benchmark; each prints its figures and then its
# goals as ratios measured in the same run. Exit status 1 when a goal is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh default objc
cmake --build build/default
cmake --build build/objc
status=0
for bench in build/default/bin/bench_* build/objc/bin/bench_*; do
  echo "== ${bench##*/}"
  "$bench" "$@" || status=1
done
exit $status
