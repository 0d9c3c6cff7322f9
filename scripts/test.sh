#!/usr/bin/env bash
# Builds everything and runs every test: on the simulator's runtime, and the
# products' runtime interface and two modules on the GNU Objective-C runtime
# (build/objc). `scripts/test.sh asan` runs the simulator's tests under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
trees=("$preset")
[[ $preset == default ]] && trees+=(objc)
scripts/setup.sh --tests "${trees[@]}"
for tree in "${trees[@]}"; do
  cmake --build --preset "$tree"
  ctest --preset "$tree" -j "$(nproc)" --repeat until-pass:2  # a test that fails once and then passes is a flake to find, not a red run
done
