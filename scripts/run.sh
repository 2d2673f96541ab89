#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and runs the game.
# Arguments go to the game; --help lists them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target zephon-headless >/dev/null
exec build/release/player/zephon-headless "$@"
