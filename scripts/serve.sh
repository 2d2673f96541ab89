#!/usr/bin/env bash
# Tries the online deployment out on this machine: a PostgreSQL server, N zephon-backend
# processes and HAProxy in front of them, all on loopback. Runs until Ctrl-C (or SIGTERM),
# then stops everything in reverse order; a server (or HAProxy) that dies meanwhile is started
# again while the rest go on serving. Play against it with
#   build/debug/player/headless/zephon-headless --backend http://127.0.0.1:8080
#
#   scripts/serve.sh [--servers N] [--port PORT] [--preset debug|release] [--program PATH] [--dir FOLDER] [--keep]
#
# --dir keeps the database (and logs) in FOLDER across runs; by default a fresh temporary
# folder is used and removed at the end (--keep leaves it). --program runs that zephon-backend
# instead of the preset's.
set -euo pipefail
cd "$(dirname "$0")/.."

servers=3 port=8080 preset=debug dir="" keep=0 program=""
while [ $# -gt 0 ]; do
  case "$1" in
    --servers) servers="$2"; shift 2 ;;
    --port) port="$2"; shift 2 ;;
    --preset) preset="$2"; shift 2 ;;
    --program) program="$2"; shift 2 ;;
    --dir) dir="$2"; keep=1; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "serve.sh: unknown argument $1 (try --help)" >&2; exit 2 ;;
  esac
done
[[ "$servers" =~ ^[1-9][0-9]*$ ]] || { echo "serve.sh: --servers takes a positive number" >&2; exit 2; }
[[ "$port" =~ ^[0-9]+$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65000 ] || { echo "serve.sh: bad --port" >&2; exit 2; }

if [ -n "$program" ]; then
  [ -x "$program" ] || { echo "serve.sh: $program is not a program" >&2; exit 2; }
else
  program="build/$preset/backend/server/zephon-backend"
  if [ ! -x "$program" ]; then
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target zephon-backend
  fi
fi
pg_bin="${ZEPHON_POSTGRES_BIN:-/usr/lib/postgresql/15/bin}"
for tool in "$pg_bin/initdb" "$pg_bin/pg_ctl" "$pg_bin/psql"; do
  [ -x "$tool" ] || { echo "serve.sh: $tool is missing (install postgresql-15, or set ZEPHON_POSTGRES_BIN)" >&2; exit 1; }
done
command -v haproxy >/dev/null || { echo "serve.sh: haproxy is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }

if [ -z "$dir" ]; then dir="$(mktemp -d "${TMPDIR:-/tmp}/zephon-serve-XXXXXX")"; fi
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"

# PostgreSQL refuses to run as root: then its files and commands belong to the postgres user.
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
  as_pg=(runuser -u postgres --)
  chmod 755 "$dir"
fi
pg_port=$((port + 100))
pg_data="$dir/postgres"
database_url="postgresql://zephon@127.0.0.1:$pg_port/zephon"

pids=()
stop_all() {
  trap - INT TERM EXIT
  echo "serve.sh: stopping"
  [ -f "$dir/haproxy.pid" ] && kill -TERM "$(cat "$dir/haproxy.pid")" 2>/dev/null || true
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -f "$pg_data/postmaster.pid" ] && "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_data" -m fast -w stop >/dev/null || true
  if [ "$keep" -eq 0 ]; then rm -rf "$dir"; else echo "serve.sh: kept $dir"; fi
}
trap stop_all EXIT
trap 'stop_all; exit 0' INT TERM

# 1. The database: one primary on loopback, made on first use.
if [ ! -f "$pg_data/PG_VERSION" ]; then
  mkdir -p "$pg_data"
  [ ${#as_pg[@]} -gt 0 ] && chown postgres: "$pg_data"
  "${as_pg[@]}" "$pg_bin/initdb" -D "$pg_data" -U zephon -A trust -E UTF8 --locale=C >"$dir/initdb.log"
  cat >>"$pg_data/postgresql.conf" <<EOF
listen_addresses = '127.0.0.1'
port = $pg_port
unix_socket_directories = ''
max_connections = $((servers * 16 + 20))
EOF
fresh=1
else
  fresh=0
fi
"${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_data" -l "$pg_data/server.log" -w start >/dev/null
[ "$fresh" -eq 1 ] && "$pg_bin/psql" -q -h 127.0.0.1 -p "$pg_port" -U zephon -d postgres -c "CREATE DATABASE zephon"
echo "serve.sh: PostgreSQL on 127.0.0.1:$pg_port"

# 2. The servers: stateless, so any of them answers any request. Each is waited for until it
# listens, so one that cannot start is named with its log. pids[i] is server i's process, also
# written to server-i.pid.
start_server() {
  local i="$1"
  rm -f "$dir/server-$i.port"
  "$program" --listen-address 127.0.0.1 --port "$((port + i))" --database "$database_url" --pool-size 8 \
    --trusted-proxy 127.0.0.1 --ready-file "$dir/server-$i.port" >>"$dir/server-$i.log" 2>&1 &
  pids[i]=$!
  echo "${pids[i]}" >"$dir/server-$i.pid"
  started_at[i]=$SECONDS
}
started_at=() restart_delay=() restart_at=()
backends=""
for i in $(seq 1 "$servers"); do
  : >"$dir/server-$i.log"
  start_server "$i"
  restart_delay[i]=1
  backends+="    server app$i 127.0.0.1:$((port + i)) check"$'\n'
  for _ in $(seq 1 200); do [ -s "$dir/server-$i.port" ] && break; sleep 0.05; done
  [ -s "$dir/server-$i.port" ] || { echo "serve.sh: server $i did not start:"; tail -20 "$dir/server-$i.log"; exit 1; }
done
echo "serve.sh: $servers servers on 127.0.0.1:$((port + 1))..$((port + servers))"

# 3. The balancer: sends each request to a ready server, names the client in X-Forwarded-For.
cat >"$dir/haproxy.cfg" <<EOF
global
    pidfile $dir/haproxy.pid
    maxconn 4000
defaults
    mode http
    option http-keep-alive
    option forwardfor
    option redispatch
    retries 2
    timeout connect 2s
    timeout client 30s
    timeout server 15s
    timeout http-request 10s
    timeout http-keep-alive 60s
frontend players
    bind 127.0.0.1:$port
    # The servers' counters are the operators' (Prometheus scrapes each server directly), not the players'.
    http-request deny deny_status 404 if { path /metrics } || { path_beg /metrics/ }
    default_backend zephon
backend zephon
    balance roundrobin
    option httpchk GET /readyz
    http-check expect status 200
    default-server inter 1s fall 2 rise 1
$backends
EOF
haproxy -c -q -f "$dir/haproxy.cfg"
haproxy -D -f "$dir/haproxy.cfg"
echo "serve.sh: HAProxy on http://127.0.0.1:$port  (logs and config in $dir; Ctrl-C stops)"

# Runs until stopped. A server that exits is started again, after a pause that doubles (up to
# half a minute) while it keeps exiting within ten seconds of its start; HAProxy goes on sending
# to the others meanwhile, and takes the server back once its /readyz answers.
while true; do
  for i in $(seq 1 "$servers"); do
    if [ -n "${pids[i]:-}" ] && ! kill -0 "${pids[i]}" 2>/dev/null; then
      status=0
      wait "${pids[i]}" 2>/dev/null || status=$?
      pids[i]=""
      if [ $((SECONDS - started_at[i])) -lt 10 ]; then
        restart_delay[i]=$((restart_delay[i] * 2 > 30 ? 30 : restart_delay[i] * 2))
      else
        restart_delay[i]=1
      fi
      restart_at[i]=$((SECONDS + restart_delay[i]))
      echo "serve.sh: server $i exited (status $status); starting it again in ${restart_delay[i]} s (log: $dir/server-$i.log)"
    fi
    if [ -z "${pids[i]:-}" ] && [ "$SECONDS" -ge "${restart_at[i]}" ]; then
      start_server "$i"
      echo "serve.sh: server $i started again"
    fi
  done
  if ! kill -0 "$(cat "$dir/haproxy.pid" 2>/dev/null || echo 0)" 2>/dev/null; then
    echo "serve.sh: HAProxy exited; starting it again"
    haproxy -D -f "$dir/haproxy.cfg" || true
  fi
  sleep 1 &
  wait $! || true
done
