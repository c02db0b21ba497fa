#!/usr/bin/env bash
# Builds the demo database anew (DEMO.db and QZ_ESTADISTICAS.db) in the program
# folder (build-run/home unless QZREMES_HOME names another), or at the path
# given: a file, or a folder to hold DEMO.db (with QZ_ESTADISTICAS.db beside
# it, as for a file). A relative path is taken from the folder this script is
# started in. Demo logins: ADMIN / admin, CAJERO / cajero.
set -euo pipefail
if [[ $# -gt 0 && -n "$1" && "$1" != /* ]]; then
  set -- "$PWD/$1" "${@:2}"
fi
cd "$(dirname "$0")/.."
if [[ -f build-run/build.ninja ]]; then
  cmake --build build-run --target qzdemo >/dev/null
else
  QZ_BUILD_DIR=build-run scripts/build.sh -DQZ_BUILD_TESTS=OFF -DQZ_BUILD_BENCH=OFF
fi
export QZREMES_HOME="${QZREMES_HOME:-$PWD/build-run/home}"
mkdir -p "$QZREMES_HOME"
exec build-run/app/qzdemo --recreate "$@"
