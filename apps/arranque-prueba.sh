#!/bin/sh
# Runs a program on a fresh, private data folder and removes it afterwards;
# the program's exit code is the test's.
d=$(mktemp -d "${TMPDIR:-/tmp}/velmora-arranque-XXXXXX") || exit 1
mkdir -m 700 "$d/run"
# A program that only works on what the main program made finds its settings.
if [ -n "${VELMORA_ARRANQUE_INI:-}" ]; then
  mkdir -p "$d/datos" && printf '%s\r\n' "$VELMORA_ARRANQUE_INI" > "$d/datos/Velmora.ini"
fi
VELMORA_DATOS="$d/datos" XDG_CONFIG_HOME="$d/config" XDG_DATA_HOME="$d/share" XDG_RUNTIME_DIR="$d/run" \
  "$@"
r=$?
rm -rf "$d"
exit $r
