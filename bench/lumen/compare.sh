#!/usr/bin/env bash
# Sets the support library's colour extraction beside reference extractors
# from npm, on the same decoded pixels, and says whether its goals held.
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
  colorthief@3.5.0 fast-average-color@9.6.0 extract-colors@4.2.1 >&2

pixels="$build/lumen-pixels"
"$build/bin/lumen_dump_pixels" "$pixels"
"$build/bin/bench_lumen_colors" --benchmark_filter='^BM_(Dominant|Wallpaper)/' \
  --benchmark_out="$pixels/ours.json" --benchmark_out_format=json >/dev/null 2>&1
node bench/lumen/compare.mjs "$pixels" "$pixels/ours.json" "$npm_dir"
