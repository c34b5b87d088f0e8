#!/usr/bin/env bash
# The game in a real X window (Xvfb): waits for the home page, clicks Play where it
# is drawn, closes the advert that Play brings by its close button, and checks
# that the game reaches the map and that the window's own pixels show it.
# Fails with the reason when the display or the tools it needs are not there.
#
#   window_smoke.sh ICEPOP_BINARY
set -uo pipefail

GAME=${1:?usage: window_smoke.sh ICEPOP_BINARY}
source "$(dirname "$0")/window_lib.sh"

# Runs until told to stop (at most 15 minutes of game time). A sanitizer build
# draws slowly, so every wait below is generous.
SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
    "$GAME" --data-dir "$WORK/data" --seconds 900 >"$WORK/game.out" 2>"$WORK/game.err" &
GAME_PID=$!

wait_for 120 find_window || fail "no window titled \"Ice Pop Kitchen\" appeared"
wait_for 180 logged "scene loaded: HomePage" || fail "the home page never loaded"

wait_for 180 click_play || fail "Play was not drawn where it could be clicked, or clicking it did nothing"
wait_for 180 logged "scene loaded: MapPage" || fail "the map page never loaded after Play"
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
