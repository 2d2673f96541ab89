#!/usr/bin/env bash
# Runs a command against zephon-backend on a free loopback port (SQLite file in a fresh
# folder), then stops the server. Every "@BACKEND_URL@" in the command becomes the server's
# URL and "@RUN_DIR@" a fresh folder removed afterwards; the server's request log is left in
# REQUEST_LOG when that is set.
# Usage: with-backend-server.sh SERVER COMMAND [ARGS...]
set -euo pipefail
server="$1"; shift
dir="$(mktemp -d "${TMPDIR:-/tmp}/zephon-with-server-XXXXXX")"
pid=""
finish() {
  if [ -n "$pid" ]; then kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  [ -n "${REQUEST_LOG:-}" ] && cp "$dir/requests.log" "$REQUEST_LOG" 2>/dev/null || true
  rm -rf "$dir"
}
trap finish EXIT

"$server" --port 0 --ready-file "$dir/port" --database "$dir/backend.sqlite3" >"$dir/requests.log" 2>"$dir/server.err" &
pid=$!
for _ in $(seq 1 200); do
  [ -s "$dir/port" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "zephon-backend did not start:"; cat "$dir/server.err"; exit 1; }
  sleep 0.05
done
[ -s "$dir/port" ] || { echo "zephon-backend did not listen within 10 s"; cat "$dir/server.err"; exit 1; }
url="http://127.0.0.1:$(cat "$dir/port")"

args=()
mkdir "$dir/run"
for a in "$@"; do a="${a//@BACKEND_URL@/$url}"; args+=("${a//@RUN_DIR@/$dir/run}"); done
"${args[@]}"
