#!/usr/bin/env bash
# Installs what is missing, builds, creates the embedded demo database in the
# program folder when it is missing, and starts qzremes on it as the demo
# cashier (CAJERO, box 2), the way the suite's menu starts it. Arguments given
# here replace that parameter string. It builds in build-run/, apart from the
# test build (build/), so that neither rebuilds the other.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
QZ_BUILD_DIR=build-run scripts/build.sh -DQZ_BUILD_TESTS=OFF -DQZ_BUILD_BENCH=OFF
export QZREMES_HOME="${QZREMES_HOME:-$PWD/build-run/home}"
mkdir -p "$QZREMES_HOME"
# The skins are read from the program folder: those of this version, over
# any a folder made by an earlier one still holds.
cp -r Styles "$QZREMES_HOME/"
[[ -d "$QZREMES_HOME/Reportes" ]] || cp -r Reportes "$QZREMES_HOME/"  # report definitions, adjustable there
build-run/app/qzdemo --ensure
if [[ $# -eq 0 ]]; then
  set -- "@Server=SQLITE;" "@DbName=DEMO;" "@Usuario=CAJERO;" "@Password=cajero;" "@Caja=2;"
fi
exec build-run/app/qzremes "$@"
