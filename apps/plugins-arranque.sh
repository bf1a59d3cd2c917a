#!/bin/sh
# Velmora Tutor starts on a data folder with the example plug-in listed and
# two files queued for deletion: the one inside "Plugins" goes, the one that
# names a way out stays, the queue is emptied, and the plug-in loads (in debug
# mode a failed load would be written to Plugins.log). The program ends with
# code 0 also when the plug-in's object uses the application as it goes.
# Arguments: the program, the plug-in's library and its class.
tutor=$1
ejemplo=$2
clase=${3:-Ejemplo.Saludo}
d=$(mktemp -d "${TMPDIR:-/tmp}/velmora-plugins-XXXXXX") || exit 1
trap 'rm -rf "$d"' EXIT
mkdir -m 700 "$d/run"
mkdir -p "$d/datos/Plugins"
cp "$ejemplo" "$d/datos/Plugins/ejemplo.so" || exit 1
: > "$d/datos/Plugins/viejo.so"
: > "$d/datos/fuera.so"
printf '[PLUGINS]\r\nNumPlugins=1\r\n1.Name=Ejemplo\r\n1.Version=1.0\r\n1.Active=-1\r\n1.DLL=ejemplo.so\r\n1.Class=%s\r\n1.INISection=EJEMPLO\r\n\r\n[BOOT]\r\nDel=Plugins/viejo.so,Plugins/../fuera.so\r\n' \
  "$clase" > "$d/datos/Velmora.ini"
VELMORA_DATOS="$d/datos" XDG_CONFIG_HOME="$d/config" XDG_DATA_HOME="$d/share" XDG_RUNTIME_DIR="$d/run" \
  "$tutor" -uname:ADMINISTRADOR -passwd:MOLDUBE -fastexit -debug
r=$?
[ "$r" -eq 0 ] || { echo "the program failed (exit status $r)"; exit 1; }
falla() { echo "$1"; [ -f "$d/datos/Plugins.log" ] && cat "$d/datos/Plugins.log"; exit 1; }
[ ! -e "$d/datos/Plugins/viejo.so" ] || falla "the queued file is still there"
[ -e "$d/datos/fuera.so" ] || falla "a file outside Plugins was deleted"
tr -d '\r' < "$d/datos/Velmora.ini" | grep -qx 'Del=' || falla "the queue was not emptied"
grep -q 'No se pudo cargar' "$d/datos/Plugins.log" 2>/dev/null && falla "the example did not load"
grep -q "Plugins/../fuera.so" "$d/datos/Plugins.log" || falla "the refused queue entry was not logged"
exit 0
