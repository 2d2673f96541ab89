#!/usr/bin/env bash
# One rewarded match, headless, against zephon-backend on a free loopback port: every round is
# sent to the server and decided there, and the reward reaches the wallet.
# Usage: OnlineRewardedMatch.sh SERVER RUNNER
set -euo pipefail
server="$1" runner="$2"
here="$(cd "$(dirname "$0")" && pwd)"
out="$(mktemp -d "${TMPDIR:-/tmp}/zephon-online-rewarded-XXXXXX")"
trap 'rm -rf "$out"' EXIT

if ! REQUEST_LOG="$out/requests.log" "$here/../support/with-backend-server.sh" "$server" \
    "$runner" --mode rewarded --seed 3 --backend @BACKEND_URL@ >"$out/match.log" 2>&1; then
  echo "The rewarded match against the server stopped:"; cat "$out/match.log"; exit 1
fi
expect='Result: rewarded (won in [4-7] rounds, reward 50 CN, wallet CN ([0-9]+) -> [0-9]+|lost in [4-7] rounds, reward 0 CN, wallet CN ([0-9]+) -> [0-9]+)'
line="$(grep -E "$expect" "$out/match.log")" || { echo "The run lacks '$expect':"; cat "$out/match.log"; exit 1; }
# The wallet after is the wallet before plus the reward.
read -r before after reward < <(sed -E 's/.*reward ([0-9]+) CN, wallet CN ([0-9]+) -> ([0-9]+).*/\2 \3 \1/' <<<"$line")
if (( after != before + reward )); then echo "The wallet does not show the reward: $line"; exit 1; fi
rounds="$(grep -c '"operation":"PlayRound","status":200' "$out/requests.log" || true)"
if (( rounds < 4 || rounds > 7 )); then echo "The server decided $rounds rounds:"; cat "$out/requests.log"; exit 1; fi
grep -q '"operation":"StartMatch","status":200' "$out/requests.log" || { echo "The server started no match"; exit 1; }
echo "A rewarded match was refereed by zephon-backend: $line"
