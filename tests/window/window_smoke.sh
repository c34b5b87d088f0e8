#!/usr/bin/env bash
# The game in a real X window (Xvfb): waits for the home page, clicks Play where it
# is drawn, closes the advert that Play brings by its close button, and checks
# that the game reaches the map and that the window's own pixels show it.
# Fails with the reason when the display or the tools it needs are not there.
#
#   window_smoke.sh ICEPOP_BINARY
set -uo pipefail

GAME=${1:?usage: window_smoke.sh ICEPOP_BINARY}
HERE=$(cd "$(dirname "$0")" && pwd)
PICK="python3 $HERE/xwd_pick.py"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/icepop-window-XXXXXX")
XVFB_PID="" GAME_PID=""

cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null && wait "$GAME_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "window test FAILED: $*" >&2
    if [ -s "$WORK/game.err" ]; then
        echo "--- the game's log (last lines):" >&2
        tail -n 20 "$WORK/game.err" >&2
    fi
    exit 1
}

for tool in Xvfb xdotool xwd python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs xvfb, xdotool, x11-apps and python3)"
done
[ -x "$GAME" ] || fail "no game binary at $GAME"

# A display of our own, whatever DISPLAY says: Xvfb picks a free number and writes
# it to the descriptor it is given. Tried a few times, then given up with its log.
start_display() {
    local try
    for try in 1 2 3; do
        : >"$WORK/display"
        Xvfb -displayfd 5 -screen 0 1024x1400x24 -nolisten tcp 5>"$WORK/display" 2>"$WORK/xvfb.log" &
        XVFB_PID=$!
        for _ in $(seq 50); do
            [ -s "$WORK/display" ] && { DISPLAY=":$(tr -d '[:space:]' <"$WORK/display")"; export DISPLAY; return 0; }
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null; XVFB_PID=""
    done
    return 1
}
start_display || fail "the X display (Xvfb) could not start: $(tail -n 5 "$WORK/xvfb.log" | tr '\n' ' ')"

# Runs until told to stop (at most 15 minutes of game time). A sanitizer build
# draws slowly, so every wait below is generous.
SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
    "$GAME" --data-dir "$WORK/data" --seconds 900 >"$WORK/game.out" 2>"$WORK/game.err" &
GAME_PID=$!

# Waits up to $1 seconds for the command in the other arguments to succeed.
wait_for() {
    local until=$((SECONDS + $1))
    shift
    while ! "$@"; do
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended early (exit $(wait "$GAME_PID"; echo $?))"
        [ $SECONDS -ge $until ] && return 1
        sleep 0.3
    done
}
logged() { grep -q "$1" "$WORK/game.err"; }
find_window() { WIN=$(xdotool search --name "Ice Pop Kitchen" 2>/dev/null | head -n 1); [ -n "$WIN" ]; }
dump() { xwd -id "$WIN" -silent >"$WORK/win.xwd" 2>/dev/null; }
# "COUNT TOTAL X Y" of a colour in a region of the window (fractions, y down).
pick() { dump && $PICK "$WORK/win.xwd" "$@"; }

wait_for 120 find_window || fail "no window titled \"Ice Pop Kitchen\" appeared"
wait_for 180 logged "scene loaded: HomePage" || fail "the home page never loaded"

# Play: the pink of its picture in the lower part of the window. It takes taps
# once the intro has grown it; until the map starts loading, click it again.
PLAY=FF6F9F
left_home() { [ "$(grep -c 'scene loaded: LoadingPage' "$WORK/game.err")" -ge 2 ]; }
click_play() {
    left_home && return 0
    read -r n _ x y < <(pick $PLAY 10 0 0.7 1 0.95) || return 1
    [ "${n:-0}" -ge 300 ] && xdotool mousemove --window "$WIN" "$x" "$y" click 1 && sleep 1
    return 1
}
wait_for 180 click_play || fail "Play was not drawn where it could be clicked, or clicking it did nothing"
wait_for 180 logged "scene loaded: MapPage" || fail "the map page never loaded after Play"

# The cross-promotion advert that Play brings: dark full screen with a light close
# button at the top right, clicked where it is drawn.
close_advert() {
    read -r n total _ _ < <(pick 1A1A21 6) || return 1
    [ $((n * 3)) -lt "$total" ] && return 0          # no advert over the game
    read -r n _ x y < <(pick E6E6E6 6 0.7 0 1 0.2) || return 1
    [ "${n:-0}" -ge 50 ] && xdotool mousemove --window "$WIN" "$x" "$y" click 1
    return 1
}
wait_for 60 close_advert || fail "the advert over the map could not be closed"

# The map: its pale green ground fills most of the window, the level icons are
# drawn, and so is its Home button (orange, top left) once it has dropped in.
ground=0 total=0 icons=0 home=0
map_shown() {
    read -r ground total _ _ < <(pick CFF3D9 8) || return 1
    read -r icons _ _ _ < <(pick FF8FB1 8) || return 1
    read -r home _ _ _ < <(pick FFB347 8 0 0 0.3 0.2) || return 1
    [ $((ground * 3)) -ge "$total" ] && [ "$icons" -ge 1000 ] && [ "$home" -ge 200 ]
}
wait_for 60 map_shown ||
    fail "the window does not show the map (ground $ground of $total pixels, icons $icons, Home button $home)"

kill "$GAME_PID" 2>/dev/null
wait "$GAME_PID" 2>/dev/null
GAME_PID=""
grep -q "^scene: MapPage$" "$WORK/game.out" || fail "the game did not end on the map: $(tail -n 1 "$WORK/game.out")"
echo "window test passed: Play clicked where drawn, the map reached and shown"
