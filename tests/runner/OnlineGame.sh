#!/usr/bin/env bash
# The whole game, headless, against zephon-backend on a free loopback port (SQLite file):
# sign-in, purchases with gems and real money, combat and back to the menu, every call over HTTP.
# Usage: OnlineGame.sh SERVER RUNNER
set -euo pipefail
server="$1" runner="$2"
dir="$(mktemp -d "${TMPDIR:-/tmp}/zephon-online-game-XXXXXX")"
pid=""
finish() {
  if [ -n "$pid" ]; then kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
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
port="$(cat "$dir/port")"

if ! "$runner" --mode game --seed 5 --backend "http://127.0.0.1:$port" >"$dir/game.log" 2>&1; then
  echo "The headless game against the server stopped:"; cat "$dir/game.log"; exit 1
fi
expect='OnLoginSuccess.*AddPlayerInventorySuccess.*Validation successful!.*<color=(green>YOU WIN|red>YOU LOSE)</color>.*Result: the whole game was played'
if ! tr '\n' ' ' <"$dir/game.log" | grep -Eq "$expect"; then
  echo "The game's log lacks '$expect':"; cat "$dir/game.log"; exit 1
fi
# The calls went through the server, answered there.
for op in LoginWithAndroidDeviceID GetUserInventory GetCatalogItems PurchaseItem ValidateGooglePlayPurchase; do
  grep -q "\"operation\":\"$op\",\"status\":200" "$dir/requests.log" || {
    echo "The server answered no $op:"; cat "$dir/requests.log"; exit 1; }
done
echo "The whole game was played against zephon-backend on port $port"
