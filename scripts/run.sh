#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and runs the game.
#
#   scripts/run.sh [options]              the game in a window (the desktop host)
#   scripts/run.sh --headless [options]   the game without a window, printing its log lines
#
# Either form's --help lists its options. Without a display the window form says so and
# points here, to --headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
if [ "${1:-}" = "--headless" ]; then
  shift
  cmake --build --preset release --target zephon-headless >/dev/null
  exec build/release/player/headless/zephon-headless "$@"
fi
cmake --build --preset release --target zephon >/dev/null
exec build/release/player/zephon "$@"
