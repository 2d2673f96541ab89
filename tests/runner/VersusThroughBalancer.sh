#!/usr/bin/env bash
# Two headless players play one versus match through scripts/serve.sh --servers 3 (HAProxy in
# front of three zephon-backend processes on one PostgreSQL). Once the first round is revealed,
# one server is killed with SIGKILL: the players' next calls reach the others and the match goes
# on. Both must finish with opposite results, the same number of rounds, each other's names and
# ratings that moved apart from the new player's 1500.
# Usage: VersusThroughBalancer.sh SERVER RUNNER
set -euo pipefail
server="$1" runner="$2"
here="$(cd "$(dirname "$0")" && pwd)"
command -v haproxy >/dev/null || { echo "haproxy is missing (scripts/install-deps.sh installs it)"; exit 1; }
out="$(mktemp -d "${TMPDIR:-/tmp}/zephon-versus-balancer-XXXXXX")"
serve_pid="" a_pid="" b_pid=""
finish() {
  for pid in $a_pid $b_pid; do kill -TERM "$pid" 2>/dev/null || true; done
  if [ -n "$serve_pid" ]; then kill -TERM "$serve_pid" 2>/dev/null || true; wait "$serve_pid" 2>/dev/null || true; fi
  rm -rf "$out"
}
trap finish EXIT

# A port whose neighbours (the servers at +1..+3, PostgreSQL at +100) are free too.
for _ in $(seq 1 20); do
  port=$((20000 + RANDOM % 20000))
  busy=0
  for p in "$port" $((port + 1)) $((port + 2)) $((port + 3)) $((port + 100)); do
    (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null && busy=1
  done
  [ "$busy" -eq 0 ] && break
done
# PostgreSQL runs as its own user when the tests run as root: it must reach the folder.
chmod 755 "$out"
mkdir "$out/serve"
"$here/../../scripts/serve.sh" --servers 3 --port "$port" --program "$server" --dir "$out/serve" >"$out/serve.log" 2>&1 &
serve_pid=$!
for _ in $(seq 1 600); do
  grep -q 'HAProxy on' "$out/serve.log" && break
  kill -0 "$serve_pid" 2>/dev/null || { echo "serve.sh stopped:"; cat "$out/serve.log"; exit 1; }
  sleep 0.1
done
grep -q 'HAProxy on' "$out/serve.log" || { echo "serve.sh did not come up:"; cat "$out/serve.log"; exit 1; }
# HAProxy takes the servers in once their /readyz answers.
sleep 2
url="http://127.0.0.1:$port"

# Seeds whose players never pick the same move: four rounds, the shortest match there is.
"$runner" --mode versus --backend "$url" --seed 3 >"$out/a.log" 2>&1 &
a_pid=$!
"$runner" --mode versus --backend "$url" --seed 11 >"$out/b.log" 2>&1 &
b_pid=$!

# Mid-match (both first moves in, the first reveal due), one of the servers dies without a word.
played() { cat "$out"/serve/server-*.log 2>/dev/null | grep -c '"operation":"PlayRound","status":200' || true; }
for _ in $(seq 1 900); do
  [ "$(played)" -ge 2 ] && break
  sleep 0.1
done
[ "$(played)" -ge 2 ] || { echo "The players sent no moves:"; cat "$out/a.log" "$out/b.log"; exit 1; }
sleep 5
kill -KILL "$(cat "$out/serve/server-2.pid")"
echo "Killed server 2 mid-match"

status=0
wait "$a_pid" || status=$?
wait "$b_pid" || status=$?
a_pid="" b_pid=""
if [ "$status" -ne 0 ]; then echo "A player stopped:"; cat "$out/a.log" "$out/b.log"; exit 1; fi

expect='^Result: versus (won|lost) against ([^ ]+) in ([0-9]+) rounds, rating ([0-9]+) -> ([0-9]+), reward ([0-9]+) CN$'
line_a="$(grep -E "$expect" "$out/a.log")" || { echo "Player a lacks the result line:"; cat "$out/a.log"; exit 1; }
line_b="$(grep -E "$expect" "$out/b.log")" || { echo "Player b lacks the result line:"; cat "$out/b.log"; exit 1; }
read -r result_a name_a rounds_a before_a after_a reward_a < <(sed -E "s/$expect/\1 \2 \3 \4 \5 \6/" <<<"$line_a")
read -r result_b name_b rounds_b before_b after_b reward_b < <(sed -E "s/$expect/\1 \2 \3 \4 \5 \6/" <<<"$line_b")
fail() { echo "$1"; echo "a: $line_a"; echo "b: $line_b"; exit 1; }
[ "$result_a" != "$result_b" ] || fail "Both players $result_a"
[ "$rounds_a" = "$rounds_b" ] || fail "The players count different rounds"
[ "$name_a" != "$name_b" ] || fail "Both players were told the same opponent"
[ "$before_a" = 1500 ] && [ "$before_b" = 1500 ] || fail "New players start at 1500"
if [ "$result_a" = won ]; then winner_after=$after_a loser_after=$after_b winner_reward=$reward_a
else winner_after=$after_b loser_after=$after_a winner_reward=$reward_b; fi
(( winner_after > 1500 && loser_after < 1500 )) || fail "The ratings did not move apart"
(( winner_reward > 0 )) || fail "The winner was not paid"
grep -q 'server 2 exited' "$out/serve.log" || fail "serve.sh never saw server 2 go"
echo "A versus match outlived a killed server: $line_a / $line_b"
