#!/usr/bin/env bash
# The sqlite3 shell queries a database made from the template once it has
# loaded the extension, and cannot without it.
# Usage: prueba-shell.sh <sqlite3> <crea-plantilla> <extension without .so>
set -euo pipefail
shell=$1 plantilla=$2 extension=$3
[ -x "$shell" ] || { echo "falta el programa sqlite3 (paquete sqlite3)"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
bd=$dir/BD.mdb
"$plantilla" "$bd"

falla() { echo "FALLO: $*"; exit 1; }

consulta="select Nombre from Usuarios where Nombre = 'administrador';"
if sin=$("$shell" "$bd" "$consulta" 2>&1); then
  falla "sin la extensión la consulta debía fallar y dio: $sin"
fi
case $sin in *"no such collation sequence"*) ;; *) falla "error inesperado sin la extensión: $sin" ;; esac

con=$("$shell" -batch "$bd" ".load $extension" "$consulta" 2>&1) || falla "$con"
[ "$con" = "Administrador" ] || falla "se esperaba Administrador y salió: $con"

# The dialect's LIKE, functions and order come with it.
con=$("$shell" -batch "$bd" ".load $extension" \
  "select IIf(Admin, 'sí', 'no') || '|' || Len(Nombre) || '|' || UCase(Login) from Usuarios where Login like 'admin%';" \
  "select count(*) from Provincias where Provincia < 'b';" 2>&1) || falla "$con"
esperado=$(printf 'sí|13|ADMINISTRADOR\n%s' "$("$shell" -batch "$bd" ".load $extension" \
  "select count(*) from Provincias where substr(Provincia, 1, 1) in ('A', 'Á', 'a', 'á');")")
[ "$con" = "$esperado" ] || falla "se esperaba «$esperado» y salió «$con»"
echo "correcto"
