#!/usr/bin/env bash
# Installs, with apt, the Debian 12 packages the build and the tests need.
# Quick when nothing is missing: it asks dpkg first and calls apt only for
# what is absent.
set -euo pipefail

BUILD_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev libqt6opengl6-dev libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libpugixml-dev
  libxlsxwriter-dev libgl-dev fonts-dejavu-core qt6-translations-l10n
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libspreadsheet-parseexcel-perl xvfb xauth clang
)

wanted=("${BUILD_PACKAGES[@]}")
if [ "${1:-}" = "--tests" ]; then
  wanted+=("${TEST_PACKAGES[@]}")
fi

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
