#!/usr/bin/env bash
# Installs, with apt, the Debian 12 packages the build needs, with --tests
# those the tests and benchmarks need too, with --package those that
# scripts/package needs. Quick when nothing is missing: it asks dpkg first
# and calls apt only for what is absent.
set -euo pipefail

BUILD_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev libqt6opengl6-dev libsqlite3-dev unixodbc-dev libcurl4-openssl-dev nlohmann-json3-dev libpugixml-dev
  libxlsxwriter-dev libcpp-httplib-dev libgl-dev fonts-dejavu-core qt6-translations-l10n
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev libspreadsheet-parseexcel-perl xvfb xauth clang man-db
  postgresql-15 postgresql-15-orafce unixodbc odbc-postgresql
)
PACKAGE_PACKAGES=(
  debhelper dpkg-dev fakeroot lintian
)

wanted=("${BUILD_PACKAGES[@]}")
for option in "$@"; do
  case "$option" in
    --tests) wanted+=("${TEST_PACKAGES[@]}") ;;
    --package) wanted+=("${PACKAGE_PACKAGES[@]}") ;;
    *) echo "usage: scripts/deps.sh [--tests] [--package]" >&2; exit 2 ;;
  esac
done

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
