#!/usr/bin/env bash
# A private PostgreSQL server for the data-access tests: a cluster made by initdb in a throw-away folder,
# listening on 127.0.0.1 at a free port of its own, run as the postgres user when we are root. Never the
# system's cluster.
#   tools/pgserver.sh start DIR    makes the cluster in DIR (when new) and starts it; prints the variables
#                                  the tests read (eval its output)
#   tools/pgserver.sh stop DIR     stops it (fast) and removes DIR
#   tools/pgserver.sh kill DIR     stops it at once, as a crash would (-m immediate); DIR stays
#   tools/pgserver.sh restart DIR  starts a stopped cluster again on its port
# Without the packages it prints nothing and exits 1.
set -uo pipefail
cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop|kill|restart DIR" >&2; exit 2; }

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bin" ] && [ -x "$bin/pg_ctl" ] || exit 1

as_owner() { # command... run as the cluster's owner
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

ctl_start() { # port
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
    -o "-p $1 -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=40" start >/dev/null
}

case "$cmd" in
  start)
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
    if [ ! -f "$dir/data/PG_VERSION" ]; then
      as_owner "$bin/initdb" -D "$dir/data" -A trust -U corvane -E UTF8 --locale=C >"$dir/initdb.log" 2>&1 ||
        { echo "initdb failed; see $dir/initdb.log" >&2; exit 1; }
    fi
    port=$(cat "$dir/port" 2>/dev/null || true)
    if [ -z "$port" ]; then
      port=54330
      while ss -ltn 2>/dev/null | grep -q ":$port "; do port=$((port + 1)); done
      echo "$port" >"$dir/port"
    fi
    as_owner "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1 || ctl_start "$port" || { echo "the private PostgreSQL did not start; see $dir/server.log" >&2; exit 1; }
    echo "export CORVANE_PG_PORT=$port CORVANE_PG_USER=corvane CORVANE_PG_DIR=$dir"
    echo "export CORVANE_PG_CONTROL=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/pgserver.sh"
    ;;
  restart)
    ctl_start "$(cat "$dir/port")"
    ;;
  kill)
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null
    ;;
  stop)
    [ -f "$dir/data/postmaster.pid" ] && as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
    rm -rf "$dir"
    ;;
  *)
    echo "usage: $0 start|stop|kill|restart DIR" >&2; exit 2 ;;
esac
