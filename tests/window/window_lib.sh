# Shared by the scripts that drive the game in a real X window (Xvfb): a
# display of their own, the game's log, waiting, and colours picked from the
# window's pixels. Sourced with GAME set to the game's binary; GAME_PID is the
# game once started.
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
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

# The cross-promotion advert that Play brings: dark full screen with a light close
# button at the top right, clicked where it is drawn.
close_advert() {
    read -r n total _ _ < <(pick 1A1A21 6) || return 1
    [ $((n * 3)) -lt "$total" ] && return 0          # no advert over the game
    read -r n _ x y < <(pick E6E6E6 6 0.7 0 1 0.2) || return 1
    [ "${n:-0}" -ge 50 ] && xdotool mousemove --window "$WIN" "$x" "$y" click 1
    return 1
}
