#!/bin/sh
# Runs a program on a private data folder that holds a teacher's folders
# named as the program's work folders are, beside the database and in the
# session's folder, with a work folder a dead operation left; the teacher's
# folders must stay, whole. The program's exit code is the test's otherwise.
d=$(mktemp -d "${TMPDIR:-/tmp}/velmora-restos-XXXXXX") || exit 1
mkdir -m 700 "$d/run"
mkdir -p "$d/datos"
if [ -n "${VELMORA_ARRANQUE_INI:-}" ]; then
  printf '%s\r\n' "$VELMORA_ARRANQUE_INI" > "$d/datos/Velmora.ini"
fi
for lugar in "$d/datos" "$d/run"; do
  for n in paquete-examen paquete-tema01 paquete-2024ab; do
    mkdir -p "$lugar/$n" && echo examen > "$lugar/$n/examen.doc"
  done
  chmod 700 "$lugar/paquete-tema01" "$lugar/paquete-2024ab"
  echo mía > "$lugar/paquete-2024ab/.velmora-carpeta-de-trabajo"
done
VELMORA_DATOS="$d/datos" XDG_CONFIG_HOME="$d/config" XDG_DATA_HOME="$d/share" XDG_RUNTIME_DIR="$d/run" \
  "$@"
r=$?
for lugar in "$d/datos" "$d/run"; do
  for n in paquete-examen paquete-tema01 paquete-2024ab; do
    if [ "$(cat "$lugar/$n/examen.doc" 2>/dev/null)" != examen ]; then
      echo "se ha borrado $lugar/$n" >&2
      r=1
    fi
  done
done
rm -rf "$d"
exit $r
