#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test. Safe to run again:
# packages already present are left alone, and nothing is fetched when all are there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libfmt-dev libcli11-dev
  libsqlite3-dev libssl-dev openssl
)
# The backend server (Beast on Asio), its load balancer and its load test.
packages+=(libboost-dev libboost-system-dev haproxy wrk)
# The backend's server engine: the client library, and the server the tests start themselves.
packages+=(libpq-dev postgresql-15)
# The fuzz targets (libFuzzer and the sanitizers' runtimes) and the ThreadSanitizer build.
packages+=(clang-14 libclang-rt-14-dev llvm-14)
# The style checks of a change (scripts/lint.sh).
packages+=(clang-format-14 clang-tidy-14)
# The operators' console: password hashing, and the browser and Node.js its page tests drive.
packages+=(libsodium-dev chromium nodejs)
# The desktop host's window, text, pictures and sound.
packages+=(libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-dejavu-core)
# The content generator writes the themes as Ogg Vorbis.
packages+=(libvorbis-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Installing ${missing[*]} needs root or sudo." >&2; exit 1; }
    as_root=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The console's browser tests drive the system's Chromium through playwright-core, pinned by
# its lock file; installed once into tests/console (it downloads no browser of its own).
console_tests="$(dirname "$0")/../tests/console"
if [ ! -d "$console_tests/node_modules/playwright-core" ]; then
  command -v npm >/dev/null || { echo "The console's browser tests need npm (Node.js)." >&2; exit 1; }
  npm ci --prefix "$console_tests" --no-audit --no-fund --loglevel=error
fi
