#!/usr/bin/env bash
# The whole game, headless, against zephon-backend on a free loopback port: sign-in,
# purchases with gems and real money, combat and back to the menu, every call over HTTP.
# Usage: OnlineGame.sh SERVER RUNNER
set -euo pipefail
server="$1" runner="$2"
here="$(cd "$(dirname "$0")" && pwd)"
out="$(mktemp -d "${TMPDIR:-/tmp}/zephon-online-game-XXXXXX")"
trap 'rm -rf "$out"' EXIT

if ! REQUEST_LOG="$out/requests.log" "$here/../support/with-backend-server.sh" "$server" \
    "$runner" --mode game --seed 5 --backend @BACKEND_URL@ >"$out/game.log" 2>&1; then
  echo "The headless game against the server stopped:"; cat "$out/game.log"; exit 1
fi
expect='OnLoginSuccess.*AddPlayerInventorySuccess.*Validation successful!.*<color=(green>YOU WIN|red>YOU LOSE)</color>.*Result: the whole game was played'
if ! tr '\n' ' ' <"$out/game.log" | grep -Eq "$expect"; then
  echo "The game's log lacks '$expect':"; cat "$out/game.log"; exit 1
fi
# The calls went through the server, answered there.
for op in LoginWithAndroidDeviceID GetUserInventory GetCatalogItems PurchaseItem ValidateGooglePlayPurchase; do
  grep -q "\"operation\":\"$op\",\"status\":200" "$out/requests.log" || {
    echo "The server answered no $op:"; cat "$out/requests.log"; exit 1; }
done
echo "The whole game was played against zephon-backend"
