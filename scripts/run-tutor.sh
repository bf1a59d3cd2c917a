#!/usr/bin/env bash
# Installs what is missing, builds, and starts Velmora Tutor on an embedded
# database in a fresh data folder (or the one given as $VELMORA_DATOS).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
datos=${VELMORA_DATOS:-$(mktemp -d "${TMPDIR:-/tmp}/velmora-datos-XXXXXX")}
echo "Carpeta de datos: $datos"
export VELMORA_DATOS="$datos"
exec "${VELMORA_BUILD:-$here/build}/bin/velmora-tutor" "$@"
