#!/usr/bin/env bash
# The game's own CPU time in a real X window (Xvfb) at its 60 frames a second:
# ten seconds on the home page, then Play is clicked where it is drawn, the
# advert it brings closed by its close button, and ten seconds on the map page.
#
#   bench/window_cpu.sh [ICEPOP_BINARY]     (default: build/release/icepop)
set -uo pipefail
cd "$(dirname "$0")/.."
GAME=${1:-build/release/icepop}
source tests/window/window_lib.sh

SDL_AUDIODRIVER=dummy "$GAME" --data-dir "$WORK/data" --seconds 300 >"$WORK/game.out" 2>"$WORK/game.err" &
GAME_PID=$!

# The process's user and system time over ten seconds, as a share of one core.
cpu_share() {
    local hz t0 t1
    hz=$(getconf CLK_TCK)
    t0=$(awk '{print $14 + $15}' "/proc/$GAME_PID/stat")
    sleep 10
    t1=$(awk '{print $14 + $15}' "/proc/$GAME_PID/stat")
    awk -v a="$t0" -v b="$t1" -v hz="$hz" 'BEGIN { printf "%.1f %% of one core", 100 * (b - a) / (hz * 10) }'
}

wait_for 60 find_window || fail "no game window"
wait_for 60 logged "scene loaded: HomePage" || fail "the home page never loaded"
sleep 3
echo "home page: $(cpu_share)"
wait_for 60 click_play || fail "Play could not be clicked"
wait_for 60 logged "scene loaded: MapPage" || fail "the map page never loaded after Play"
wait_for 30 close_advert || fail "the advert over the map could not be closed"
sleep 3
echo "map page: $(cpu_share)"
