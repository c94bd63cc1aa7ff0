#!/usr/bin/env bash
# Configures (once) and builds everything into build/, warnings as errors,
# through ccache.
#   scripts/build.sh           what the demo needs; a folder configured
#                              earlier keeps its tests and benchmarks
#   scripts/build.sh --tests   the tests and the benchmarks as well
set -euo pipefail
cd "$(dirname "$0")/.."
# Warnings are errors in the project's own builds (and so in CI), also in a
# build folder configured earlier without the option.
options=(-DROTEIRIZACAO_WERROR=ON)
if command -v ccache >/dev/null; then options+=(-DROTEIRIZACAO_CCACHE=ON); fi
if [ "${1:-}" = "--tests" ]; then
  options+=(-DBUILD_TESTING=ON -DROTEIRIZACAO_BENCHMARKS=ON)
elif [ ! -f build/CMakeCache.txt ]; then
  options+=(-DBUILD_TESTING=OFF)
fi
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
else
  cmake -S . -B build "${options[@]}" >/dev/null
fi
cmake --build build -j "$(nproc)"
