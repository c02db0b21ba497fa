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
# A build keeps its log, and re-checks its source lists, inside its folder:
# only a user who may write there can bring it up to date.
can_build_in() {
  [[ -w "$1" && ( ! -e "$1/.ninja_log" || -w "$1/.ninja_log" ) ]]
}
if [[ -d build-run ]] && ! can_build_in build-run; then
  # Another user's build: what it built is used as it is.
  if [[ ! -x build-run/app/qzdemo ]]; then
    echo "recreate-demo.sh: la carpeta build-run/ es de $(stat -c %U build-run) y no tiene qzdemo compilado;" \
      "compílelo como ese usuario (scripts/run.sh) o desde una copia propia de las fuentes." >&2
    exit 1
  fi
elif [[ -f build-run/build.ninja ]]; then
  cmake --build build-run --target qzdemo >/dev/null
else
  QZ_BUILD_DIR=build-run scripts/build.sh -DQZ_BUILD_TESTS=OFF -DQZ_BUILD_BENCH=OFF
fi
if [[ -z "${QZREMES_HOME:-}" ]]; then
  QZREMES_HOME="$PWD/build-run/home"
  # The demo's installation key is made, or read, in the program folder:
  # another user's is theirs alone.
  key="$QZREMES_HOME/qzremes.key"
  if [[ -d "$QZREMES_HOME" ]] && { [[ ! -w "$QZREMES_HOME" ]] || [[ -e "$key" && ! -r "$key" ]]; }; then
    echo "recreate-demo.sh: la carpeta del programa \"$QZREMES_HOME\" es de $(stat -c %U "$QZREMES_HOME")" \
      "y usted no puede crear ni leer en ella la clave de esta instalación (qzremes.key). Indique una carpeta" \
      "del programa propia" \
      "con QZREMES_HOME, por ejemplo: QZREMES_HOME=\"\$HOME/qzremes\" scripts/recreate-demo.sh" >&2
    exit 1
  fi
fi
export QZREMES_HOME
mkdir -p "$QZREMES_HOME"
exec build-run/app/qzdemo --recreate "$@"
