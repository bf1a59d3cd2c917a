#!/usr/bin/env bash
# The run command started twice by one user: the second run finds the user
# added after the first, and --temporal works on a folder of its own.
# Usage: prueba-run-tutor.sh <build folder> <SQLite extension without .so>
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$1 extension=$2
d=$(mktemp -d "${TMPDIR:-/tmp}/velmora-run-tutor-XXXXXX")
trap 'rm -rf "$d"' EXIT
mkdir -p -m 700 "$d/casa" "$d/tmp" "$d/run"

falla() { echo "FALLO: $*"; exit 1; }
# A user of their own, with nothing of the caller's; the program ends by
# itself, and a login it cannot make would leave it waiting (the timeout).
corre() {
  env -u VELMORA_DATOS HOME="$d/casa" XDG_DATA_HOME="$d/casa/.local/share" XDG_CONFIG_HOME="$d/casa/.config" \
    XDG_CACHE_HOME="$d/casa/.cache" XDG_RUNTIME_DIR="$d/run" TMPDIR="$d/tmp" \
    QT_QPA_PLATFORM=offscreen VELMORA_FIN_TRAS_MS=300 VELMORA_SIN_COMPILAR=1 VELMORA_BUILD="$build" \
    timeout 40 "$here/scripts/run-tutor.sh" "$@"
}

salida=$(corre -uname:ADMINISTRADOR -passwd:MOLDUBE -fastexit 2>&1) || falla "primera vez: $salida"
datos="$d/casa/.local/share/Corvane/Velmora Tutor"
bd=$datos/BD.mdb
[ -f "$bd" ] || falla "no hay base de datos en la carpeta de datos del usuario: $salida"
case $salida in *"Carpeta de datos: $datos"*) ;; *) falla "la carpeta dicha no es la usada: $salida" ;; esac

# The first run's work: a user added to its database (a copy of the
# administrator's row, with its password).
sqlite3 -batch -bail "$bd" ".load $extension" \
  "create temp table u as select * from Usuarios where Login = 'ADMINISTRADOR';" \
  "update u set \"Index\" = null, Login = 'PROFESORA', Nombre = 'Profesora';" \
  "insert into Usuarios select * from u;" || falla "no se pudo añadir el usuario"

salida=$(corre -uname:PROFESORA -passwd:MOLDUBE -fastexit 2>&1) || falla "la segunda vez no encontró al usuario: $salida"
n=$(sqlite3 -batch "$bd" "select count(*) from Usuarios;")
[ "$n" = 2 ] || falla "la base de datos tiene $n usuarios"
ls "$datos" | grep -q '^BD.mdb.copia' && falla "la base de datos del usuario se apartó: $(ls "$datos")"

# A throw-away folder leaves the user's alone.
salida=$(corre --temporal -uname:ADMINISTRADOR -passwd:MOLDUBE -fastexit 2>&1) || falla "temporal: $salida"
temporales=("$d"/tmp/velmora-datos-*)
[ -f "${temporales[0]}/BD.mdb" ] || falla "sin base de datos temporal: $salida"
n=$(sqlite3 -batch "${temporales[0]}/BD.mdb" "select count(*) from Usuarios;")
[ "$n" = 1 ] || falla "la base de datos temporal tiene $n usuarios"
echo "correcto"
