#!/usr/bin/env bash
# Sets the support library's colour extraction beside the reference
# extractors from npm, on the same decoded pixels and in one run, prints each
# one's colours, CIEDE2000 differences and speed ratio to ours, at each
# extractor's default sampling and with colorthief looking at as many pixels
# as ours, and says whether the goals held (exit status 1 when one is missed).
#
#   bench/lumen/compare.sh [BUILD-FOLDER]     (default build/default)
#
# The npm packages go into BUILD-FOLDER/lumen-npm, never into the tree.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/default}"

cmake --build "$build" --target bench_lumen_colors lumen_dump_pixels >&2

npm_dir="$build/lumen-npm"
mkdir -p "$npm_dir"
[[ -f "$npm_dir/package.json" ]] || echo '{ "name": "lumen-reference-extractors", "private": true }' >"$npm_dir/package.json"
npm install --prefix "$npm_dir" --no-audit --no-fund --silent \
  colorthief@3.5.0 node-vibrant@4.0.4 fast-average-color-node@3.3.0 >&2

pixels="$build/lumen-pixels"
"$build/bin/lumen_dump_pixels" "$pixels"
"$build/bin/bench_lumen_colors" --benchmark_filter='^BM_(DominantColor|WallpaperColors)/' \
  --benchmark_out="$pixels/ours.json" --benchmark_out_format=json >/dev/null 2>&1
node bench/lumen/compare.mjs "$pixels" "$pixels/ours.json" "$npm_dir"
