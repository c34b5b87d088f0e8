#!/usr/bin/env bash
# The game's own CPU time in a real X window (Xvfb) at its 60 frames a second:
# ten seconds on the home page, then Play is clicked where it is drawn, the
# advert it brings closed by its close button, and ten seconds on the map page.
# Then each recipe scene: a fresh game is walked to the map the same way, the
# level's icon is clicked where it is drawn, the advert the way brings closed,
# and once the scene has loaded and settled, ten seconds standing still in it.
#
#   bench/window_cpu.sh [ICEPOP_BINARY [LEVEL...]]   (default: build/release/icepop, levels 1 to 6)
set -uo pipefail
cd "$(dirname "$0")/.."
GAME=${1:-build/release/icepop}
shift $(($# > 0 ? 1 : 0))
LEVELS=("$@")
[ ${#LEVELS[@]} -gt 0 ] || LEVELS=(1 2 3 4 5 6)
source tests/window/window_lib.sh

# The process's user and system time over ten seconds, as a share of one core.
cpu_share() {
    local hz t0 t1
    hz=$(getconf CLK_TCK)
    t0=$(awk '{print $14 + $15}' "/proc/$GAME_PID/stat")
    sleep 10
    t1=$(awk '{print $14 + $15}' "/proc/$GAME_PID/stat")
    awk -v a="$t0" -v b="$t1" -v hz="$hz" 'BEGIN { printf "%.1f %% of one core", 100 * (b - a) / (hz * 10) }'
}

# A game of its own (its own saved data and log) for each run.
RUN=0
start_game() {
    RUN=$((RUN + 1))
    SDL_AUDIODRIVER=dummy "$GAME" --data-dir "$WORK/data$RUN" --seconds 300 >"$WORK/game.out" 2>"$WORK/game.err" &
    GAME_PID=$!
}
stop_game() {
    kill "$GAME_PID" 2>/dev/null
    wait "$GAME_PID" 2>/dev/null
    GAME_PID=""
}

# From the launch to the live map; the home page's share is measured when $1 is set.
to_map() {
    wait_for 60 find_window || fail "no game window"
    wait_for 60 logged "scene loaded: HomePage" || fail "the home page never loaded"
    sleep 3
    [ -n "${1:-}" ] && echo "home page: $(cpu_share)"
    wait_for 60 click_play || fail "Play could not be clicked"
    wait_for 60 logged "scene loaded: MapPage" || fail "the map page never loaded after Play"
    wait_for 30 close_advert || fail "the advert over the map could not be closed"
    sleep 3
}

# The level icons: the map's pink rounded squares, each alone in its part of the
# window. The map's camera shows 5.68 units above and below its centre on a
# 768 x 1136 window (100 pixels a unit); the icons stand at (-1.9, 3.0),
# (1.6, 2.3), (-1.6, 0.6), (1.9, -0.6), (-1.8, -2.5) and (1.5, -3.5): the left or
# right half of the window, and 1.1 units above and below each icon's middle
# (fractions of the window, y down).
ICON=FF8FB1
ICON_REGION=("" "0.02 0.14 0.48 0.33" "0.52 0.20 0.98 0.39" "0.02 0.35 0.48 0.54"
             "0.52 0.46 0.98 0.65" "0.02 0.62 0.48 0.82" "0.52 0.71 0.98 0.90")
# Clicked until the way to the level has begun (a third pass through the loading page).
left_map() { [ "$(grep -c 'scene loaded: LoadingPage' "$WORK/game.err")" -ge 3 ]; }
click_level() {
    left_map && return 0
    # shellcheck disable=SC2086
    read -r n _ x y < <(pick $ICON 10 ${ICON_REGION[$1]}) || return 1
    [ "${n:-0}" -ge 300 ] && xdotool mousemove --window "$WIN" "$x" "$y" click 1 && sleep 1
    return 1
}

# The scene has loaded; an advert drawn meanwhile is closed (it holds the game).
reached_level() {
    close_advert >/dev/null
    logged "scene loaded: Level$1"
}

start_game
to_map measure
echo "map page: $(cpu_share)"
stop_game

for level in "${LEVELS[@]}"; do
    [ -n "${ICON_REGION[$level]:-}" ] || fail "no level $level"
    start_game
    to_map
    wait_for 30 click_level "$level" || fail "the icon of level $level could not be clicked"
    # Then the page preloads its pictures, the loading overlay goes, and the
    # level may show an advert of its own.
    wait_for 90 reached_level "$level" || fail "Level$level never loaded"
    sleep 3
    wait_for 30 close_advert || fail "the advert over Level$level could not be closed"
    echo "Level$level standing still: $(cpu_share)"
    stop_game
done
