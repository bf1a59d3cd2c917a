#!/usr/bin/env bash
# Installs what is missing, builds the four programs and starts Velmora Tutor
# on the user's own data folder, the one the program uses however it is
# started, so the next run finds the same settings, database and users.
#
#   scripts/run-tutor.sh [--temporal] [options of the program…]
#
#   --temporal             a new throw-away data folder for this run only
#   VELMORA_DATOS=folder   another data folder, kept from run to run
#   VELMORA_SIN_COMPILAR=1 skip installing and building: start build/bin as it is
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD:-$here/build}

temporal=
if [ "${1:-}" = "--temporal" ]; then
  temporal=1
  shift
fi

if [ -z "${VELMORA_SIN_COMPILAR:-}" ]; then
  mkdir -p "$build"
  log=$build/compilacion.log
  echo "Compilando Velmora (la primera vez tarda unos minutos); para seguirlo: tail -f $log"
  if ! { "$here/scripts/install-deps.sh" && VELMORA_OBJETIVO=velmora_programas "$here/scripts/build.sh"; } \
      >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "No se pudo compilar Velmora; el registro completo está en $log" >&2
    exit 1
  fi
fi

if [ -n "$temporal" ]; then
  VELMORA_DATOS=$(mktemp -d "${TMPDIR:-/tmp}/velmora-datos-XXXXXX")
  export VELMORA_DATOS
  echo "Carpeta de datos (temporal, para esta vez): $VELMORA_DATOS"
elif [ -n "${VELMORA_DATOS:-}" ]; then
  echo "Carpeta de datos: $VELMORA_DATOS"
elif [ -f "$build/bin/BD.mdb" ]; then
  echo "Carpeta de datos: $build/bin"
else
  echo "Carpeta de datos: ${XDG_DATA_HOME:-$HOME/.local/share}/Corvane/Velmora Tutor"
fi
exec "$build/bin/velmora-tutor" "$@"
