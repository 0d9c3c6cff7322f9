#!/usr/bin/env bash
# Builds the packages a device's package manager installs (libLumen's and the
# products'), with the build's own `package` target, and puts them in
# packages/: prints their paths, libLumen's first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh default
if ! log="$(cmake --build build/default --target package 2>&1)"; then
  printf '%s\n' "$log" >&2
  exit 1
fi
mkdir -p packages
for built in build/default/packages/liblumen_*.deb build/default/packages/com.quillworks.ardent4_*.deb; do
  cp "$built" packages/
  echo "packages/$(basename "$built")"
done
