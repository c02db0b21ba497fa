#!/usr/bin/env bash
# Builds the demo database anew (DEMO.db and QZ_ESTADISTICAS.db) in the program
# folder, or at the path given. Demo logins: ADMIN / admin, CAJERO / cajero.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -f build/build.ninja ]]; then
  cmake --build build --target qzdemo >/dev/null
else
  scripts/build.sh -DQZ_BUILD_TESTS=OFF -DQZ_BUILD_BENCH=OFF
fi
export QZREMES_HOME="${QZREMES_HOME:-$PWD/build/home}"
mkdir -p "$QZREMES_HOME"
exec build/app/qzdemo --recreate "$@"
