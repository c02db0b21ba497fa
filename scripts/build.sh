#!/usr/bin/env bash
# Configures and builds with every core into build/, or into the folder named
# by QZ_BUILD_DIR. Extra arguments go to CMake. Each folder keeps its own
# options, so builds with different options never rebuild each other.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${QZ_BUILD_DIR:-build}"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
