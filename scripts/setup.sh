#!/usr/bin/env bash
# Installs the Debian packages the project builds with (only those missing) and
# configures the build tree for the given preset (and any further ones named
# after it). With --tests first, also what only the tests need: Chromium, Node
# and npm, and the browser tests' npm packages. Safe to run again and again.
#   scripts/setup.sh [--tests] [PRESET...]
set -euo pipefail
cd "$(dirname "$0")/.."

tests=false
if [[ ${1:-} == --tests ]]; then
  tests=true
  shift
fi
preset="${1:-default}"
packages=(
  cmake ninja-build ccache g++ clang libclang-rt-14-dev pkgconf
  libgtest-dev libgmock-dev libbenchmark-dev
  libplist-dev libicu-dev libpng-dev libisal-dev libcairo2-dev libfreetype-dev libfontconfig-dev
  fonts-inter libcli11-dev nlohmann-json3-dev libffi-dev
  libarchive-dev libssl-dev dpkg libobjc-12-dev gobjc-12
  libcpp-httplib-dev
)
if $tests; then
  # xz makes the package tests' tar archives; Chromium runs the browser tests.
  packages+=(xz-utils chromium)
  # Node and npm for the browser tests: the machine's own when it has them
  # (its node bundles npm), else Debian's.
  command -v npm >/dev/null || packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q >&2
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
fi

# The studio's browser tests: Playwright from npm, at the version the lock
# file pins, driving the Chromium installed above (it never fetches a browser).
# The lock file pins a version whose engines take Debian's own Node (18) too.
if $tests && ! npm ls --prefix tests/studio --silent >/dev/null 2>&1; then
  echo "setup: installing the browser tests' npm packages" >&2
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix tests/studio --no-audit --no-fund >&2
fi

# Compiles go through ccache (unless told otherwise), so a tree made again, as
# on a CI runner that keeps ~/.cache/ccache, compiles only what changed.
for tree in "$preset" "${@:2}"; do
  if [[ ! -f "build/$tree/build.ninja" ]]; then
    CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER-ccache}" \
    CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER-ccache}" cmake --preset "$tree" >&2
  fi
done
