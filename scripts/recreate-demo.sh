#!/usr/bin/env bash
# Builds the demo database anew (DEMO.db and QZ_ESTADISTICAS.db) in the program
# folder, or at the path given. Demo logins: ADMIN / admin, CAJERO / cajero.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -x build/app/qzdemo ]]; then
  scripts/build.sh
fi
export QZREMES_HOME="${QZREMES_HOME:-$PWD/build/home}"
mkdir -p "$QZREMES_HOME"
exec build/app/qzdemo --recreate "$@"
