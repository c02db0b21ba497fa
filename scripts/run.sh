#!/usr/bin/env bash
# Installs what is missing, builds, and starts qzremes on the embedded demo
# database (created in the program folder on first use).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DQZ_BUILD_TESTS=OFF -DQZ_BUILD_BENCH=OFF
export QZREMES_HOME="${QZREMES_HOME:-$PWD/build/home}"
mkdir -p "$QZREMES_HOME"
build/app/qzdemo --ensure
exec build/app/qzremes "$@"
