#!/usr/bin/env bash
# Style checks on what a change touches, against a base commit (by default the last commit's
# parent; CI passes nothing, so it checks the commit it runs on):
#   scripts/lint.sh              # the files the last commit changed
#   scripts/lint.sh origin/main  # the files changed since origin/main, committed or not
# - Names: clang-tidy's naming checks (.clang-tidy) on the changed sources of the engine, the
#   platform layer and the backend; a name against the house style fails. The game keeps the
#   names its design gives it and is not checked. Needs the compile commands of a build
#   (build/asan by default, ZEPHON_LINT_BUILD to choose another).
# - Layout: clang-format (.clang-format) on the changed lines of every C++ file; what it would
#   change is printed for the author to take, and fails nothing: today's code only mostly
#   follows it, and a line's neighbours are not rewritten by a change.
set -euo pipefail
cd "$(dirname "$0")/.."
base="${1:-}"
if [ -z "$base" ]; then
  base="$(git rev-parse -q --verify HEAD~1 || git hash-object -t tree /dev/null)"
fi
build="${ZEPHON_LINT_BUILD:-build/asan}"
tidy="$(command -v clang-tidy-14 || command -v clang-tidy)"
format="$(command -v git-clang-format-14 || command -v git-clang-format)"

mapfile -t changed < <(git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h')
mapfile -t named < <(printf '%s\n' "${changed[@]}" | grep -E '^(engine|platform|backend)/' || true)
echo "lint: ${#changed[@]} changed C++ files since $(git rev-parse --short "$base" 2>/dev/null || echo "$base")"

status=0
if [ ${#named[@]} -gt 0 ]; then
  [ -f "$build/compile_commands.json" ] || { echo "lint: no $build/compile_commands.json; build first (scripts/test.sh)" >&2; exit 1; }
  for file in "${named[@]}"; do
    found="$("$tidy" -p "$build" --quiet "$file" 2>/dev/null || true)"
    if grep -q 'readability-identifier-naming' <<<"$found"; then
      grep -E -A3 'error: .*readability-identifier-naming' <<<"$found"
      status=1
    fi
  done
fi

if [ ${#changed[@]} -gt 0 ]; then
  layout="$("$format" --binary "$(command -v clang-format-14 || command -v clang-format)" --diff "$base" -- "${changed[@]}" 2>/dev/null || true)"
  case "$layout" in
    ""|"no modified files to format"|"clang-format did not modify any files") ;;
    *) printf 'lint: the layout clang-format suggests for the changed lines:\n%s\n' "$layout" ;;
  esac
fi
[ "$status" -eq 0 ] && echo "lint: names follow the house style" || echo "lint: names against the house style (above)" >&2
exit "$status"
