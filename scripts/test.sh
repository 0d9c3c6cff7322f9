#!/usr/bin/env bash
# Builds everything and runs every test. `scripts/test.sh asan` does the same
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
scripts/setup.sh "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
