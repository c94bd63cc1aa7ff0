#!/usr/bin/env bash
# Configures (once) and builds everything into build/, warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
# Warnings are errors in the project's own builds (and so in CI), also in a
# build folder configured earlier without the option.
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROTEIRIZACAO_WERROR=ON
else
  cmake -S . -B build -DROTEIRIZACAO_WERROR=ON >/dev/null
fi
cmake --build build -j "$(nproc)"
