#!/usr/bin/env bash
# Installs what is missing, builds a configuration (by default the debug build under
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test.
#   scripts/test.sh          # every test, sanitized
#   scripts/test.sh debug    # every test on a plain debug build
#   scripts/test.sh tsan     # the threaded parts under ThreadSanitizer
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
preset="${1:-asan}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
