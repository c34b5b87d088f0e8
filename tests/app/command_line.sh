#!/usr/bin/env bash
# The runner as a person starts it: its standard output holds only its own
# report lines (the game's log goes to standard error), and a command line it
# cannot use is refused with the usage and exit 2.
#
#   command_line.sh ICEPOP_BINARY
set -uo pipefail
GAME=${1:?usage: command_line.sh ICEPOP_BINARY}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/icepop-cli-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

# Twelve seconds of play reach the home page through the intro: standard output
# is the screenshot line and the scene line, nothing else.
"$GAME" --headless --seconds 12 --data-dir "$WORK/data" --screenshot "$WORK/home.png" >"$WORK/out" 2>"$WORK/err"
rc=$?
[ $rc -eq 0 ] || fail "a headless run exited $rc"
expected=$(printf 'screenshot: %s\nscene: HomePage' "$WORK/home.png")
[ "$(cat "$WORK/out")" = "$expected" ] || fail "standard output holds more than the report: $(head -c 400 "$WORK/out")"
grep -q "scene loaded: HomePage" "$WORK/err" || fail "the log on standard error does not tell the pages reached"
[ -s "$WORK/home.png" ] || fail "no screenshot written"

# Refused, with the reason and the usage on standard error, exit 2, and nothing made.
while IFS= read -r args; do
    # shellcheck disable=SC2086
    "$GAME" --headless $args >"$WORK/out" 2>"$WORK/err"
    rc=$?
    [ $rc -eq 2 ] || fail "'$args' exited $rc, not 2"
    grep -q "^usage: icepop" "$WORK/err" || fail "'$args' did not show the usage"
done <<LIST
--frames abc
--frames 5x
--frames 99999999999
--seconds nan
--seconds inf
--seed abc
--content $WORK
--screenshot $WORK/missing/folder/shot.png
--platform ios
LIST
[ -e "$WORK/missing" ] && fail "--screenshot made the folders it was refused"

"$GAME" --help >"$WORK/out" 2>&1 && grep -q "^usage: icepop" "$WORK/out" || fail "--help did not print the usage"
[ $failures -eq 0 ] && echo "command line: all checks passed"
exit $((failures > 0))
