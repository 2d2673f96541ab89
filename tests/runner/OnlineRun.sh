#!/usr/bin/env bash
# A headless run against zephon-backend on a free loopback port, every call over HTTP:
#   OnlineRun.sh SERVER RUNNER game      the whole game: sign-in, purchases with gems and real
#                                        money, combat and back to the menu
#   OnlineRun.sh SERVER RUNNER rewarded  one rewarded match: every round is sent to the server
#                                        and decided there, and the reward reaches the wallet
set -euo pipefail
server="$1" runner="$2" mode="$3"
case "$mode" in
  game) seed=5 what="The headless game" ;;
  rewarded) seed=3 what="The rewarded match" ;;
  *) echo "usage: OnlineRun.sh SERVER RUNNER game|rewarded" >&2; exit 2 ;;
esac
here="$(cd "$(dirname "$0")" && pwd)"
out="$(mktemp -d "${TMPDIR:-/tmp}/zephon-online-$mode-XXXXXX")"
trap 'rm -rf "$out"' EXIT

if ! REQUEST_LOG="$out/requests.log" "$here/../support/with-backend-server.sh" "$server" \
    "$runner" --mode "$mode" --seed "$seed" --backend @BACKEND_URL@ >"$out/run.log" 2>&1; then
  echo "$what against the server stopped:"; cat "$out/run.log"; exit 1
fi

# Whether the server answered the operation with 200 at least once.
answered() { grep -q "\"operation\":\"$1\",\"status\":200" "$out/requests.log"; }

if [ "$mode" = game ]; then
  expect='OnLoginSuccess.*AddPlayerInventorySuccess.*Validation successful!.*<color=(green>YOU WIN|red>YOU LOSE)</color>.*Result: the whole game was played'
  if ! tr '\n' ' ' <"$out/run.log" | grep -Eq "$expect"; then
    echo "The game's log lacks '$expect':"; cat "$out/run.log"; exit 1
  fi
  # The calls went through the server, answered there.
  for op in LoginWithAndroidDeviceID GetUserInventory GetCatalogItems PurchaseItem ValidateGooglePlayPurchase; do
    answered "$op" || { echo "The server answered no $op:"; cat "$out/requests.log"; exit 1; }
  done
  echo "The whole game was played against zephon-backend"
  exit 0
fi

expect='Result: rewarded (won in [4-7] rounds, reward 50 CN, wallet CN ([0-9]+) -> [0-9]+|lost in [4-7] rounds, reward 0 CN, wallet CN ([0-9]+) -> [0-9]+)'
line="$(grep -E "$expect" "$out/run.log")" || { echo "The run lacks '$expect':"; cat "$out/run.log"; exit 1; }
# The wallet after is the wallet before plus the reward.
read -r before after reward < <(sed -E 's/.*reward ([0-9]+) CN, wallet CN ([0-9]+) -> ([0-9]+).*/\2 \3 \1/' <<<"$line")
if (( after != before + reward )); then echo "The wallet does not show the reward: $line"; exit 1; fi
rounds="$(grep -c '"operation":"PlayRound","status":200' "$out/requests.log" || true)"
if (( rounds < 4 || rounds > 7 )); then echo "The server decided $rounds rounds:"; cat "$out/requests.log"; exit 1; fi
answered StartMatch || { echo "The server started no match"; exit 1; }
echo "A rewarded match was refereed by zephon-backend: $line"
