#!/usr/bin/env bash
# Builds the package a device's package manager installs, with the build's
# own `package` target, and puts it in packages/: prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh default
if ! log="$(cmake --build build/default --target package 2>&1)"; then
  printf '%s\n' "$log" >&2
  exit 1
fi
built="$(ls -t build/default/packages/*.deb | head -n 1)"
mkdir -p packages
cp "$built" packages/
echo "packages/$(basename "$built")"
