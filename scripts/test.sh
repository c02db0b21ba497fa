#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and
# runs the whole test suite; then the tests again, built with the address
# and undefined-behaviour sanitizers (scripts/test-sanitizers.sh, build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DQZ_WERROR=ON -DQZ_BUILD_TESTS=ON -DQZ_BUILD_BENCH=ON
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
"$OLDPWD/scripts/test-sanitizers.sh"
