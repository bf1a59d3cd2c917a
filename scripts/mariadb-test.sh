#!/usr/bin/env bash
# Starts a throw-away MariaDB server on a private socket for the ODBC tests
# and writes private ODBC data sources for it.
#   source scripts/mariadb-test.sh start   → exports ODBCINI, VELMORA_TEST_DSN and
#                                            VELMORA_TEST_DSN_RECONECTA
#   scripts/mariadb-test.sh stop
# VELMORA_MARIADB_OPCIONES adds options to the server's command line (a
# server set as some sites set theirs, e.g. --innodb-rollback-on-timeout).
set -uo pipefail
dir=${VELMORA_MARIADB_DIR:-/tmp/velmora-mariadb}
sock=$dir/mysqld.sock
port=${VELMORA_MARIADB_PORT:-33061}

start() {
  if ! command -v mariadbd >/dev/null 2>&1 && [ ! -x /usr/sbin/mariadbd ]; then
    echo "mariadb-test: no MariaDB server installed; the server tests will be skipped" >&2
    return 0
  fi
  local mariadbd=$(command -v mariadbd || echo /usr/sbin/mariadbd)
  if [ -S "$sock" ] && mariadb --no-defaults --socket="$sock" -uroot -e 'select 1' >/dev/null 2>&1; then
    :
  else
    rm -rf "$dir"; mkdir -p "$dir/data" "$dir/tmp"
    mariadb-install-db --no-defaults --datadir="$dir/data" --user=root \
      --auth-root-authentication-method=normal >"$dir/install.log" 2>&1 || {
        echo "mariadb-test: mariadb-install-db failed (see $dir/install.log)" >&2; return 1; }
    # Temporary tables go under the server's own folder: servers started side by side
    # in separate process namespaces can share a process id, and so file names in /tmp.
    "$mariadbd" --no-defaults --datadir="$dir/data" --socket="$sock" --port="$port" \
      --bind-address=127.0.0.1 --user=root --skip-log-bin --innodb-flush-log-at-trx-commit=2 \
      --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
      --pid-file="$dir/mysqld.pid" --tmpdir="$dir/tmp" ${VELMORA_MARIADB_OPCIONES:-} >"$dir/server.log" 2>&1 &
    for _ in $(seq 1 60); do
      mariadb --no-defaults --socket="$sock" -uroot -e 'select 1' >/dev/null 2>&1 && break
      sleep 0.5
    done
  fi
  mariadb --no-defaults --socket="$sock" -uroot -e 'create database if not exists velmora_pruebas' || {
    echo "mariadb-test: the server did not start (see $dir/server.log)" >&2; return 1; }
  cat >"$dir/odbc.ini" <<INI
[VelmoraPruebas]
Driver=MariaDB Unicode
Socket=$sock
Database=velmora_pruebas
User=root
Option=3
[VelmoraPruebasReconecta]
Driver=MariaDB Unicode
Socket=$sock
Database=velmora_pruebas
User=root
Option=4194307
INI
  export ODBCINI="$dir/odbc.ini"
  export VELMORA_TEST_DSN=VelmoraPruebas
  # The same, asking the driver to reconnect by itself (a lost connection's tests).
  export VELMORA_TEST_DSN_RECONECTA=VelmoraPruebasReconecta
  export VELMORA_MARIADB_SOCKET="$sock"
  echo "mariadb-test: server ready on $sock (DSN VelmoraPruebas)"
}

stop() {
  if [ -f "$dir/mysqld.pid" ]; then kill "$(cat "$dir/mysqld.pid")" 2>/dev/null || true; fi
}

case "${1:-start}" in
  start) start ;;
  stop) stop ;;
esac
