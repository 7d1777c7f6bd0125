#!/usr/bin/env bash
# A second start of the real program on the same saves brings the running game's window forward and
# ends with 0: on a bare X server (and under a window manager that died) the game's window ends
# above the window that covered it, with the input focus (its message box, if one is up, above it
# with the focus, and no other program's window with it); under a window manager that takes
# activation requests (openbox) it ends active or marked as wanting attention. A window held by its
# box shows the game's last picture around the box, once however it is made larger, and takes none
# of the keys pressed meanwhile.
# Where nothing can be brought forward (the running game on another display, or headless) the
# second start says Kelo is already running in a box as well as on stderr. The end states are kept
# as pictures in the look folder.
#   second_start.sh <kelo> [look folder]
set -uo pipefail
kelo=$(realpath -s "$1")
for tool in Xvfb xdotool xwd xwininfo xprop xlogo xeyes openbox; do
    command -v $tool >/dev/null || { echo "$tool is not installed"; exit 77; }
done
work=$(mktemp -d /tmp/kelo_second_XXXXXX)
# shellcheck source=tests/smoke/play_window.sh
source "$(dirname "$0")/play_window.sh"
look_dir=${2:-$(dirname "$kelo")/look/second_start}
mkdir -p "$look_dir"
rm -f "$look_dir"/*.png
trap 'play_cleanup; rm -rf "$work"' EXIT
ENDS_WITHIN=20  # seconds for a second start that brings the game forward to end

# The whole screen as a picture to look at.
keep_screen() {  # name
    local screen_w screen_h
    snap "$work/now.xwd"
    read -r screen_w screen_h < <(xdotool getdisplaygeometry)
    look png "$work/now.xwd" "$look_dir/$1.png" 0 0 "$screen_w" "$screen_h" >/dev/null ||
        { echo "the $1 screen is blank"; return 1; }
}

# A window over the whole screen, the game's included, which takes the focus; sets cover.
cover_game() {
    xlogo -geometry "$(xdotool getdisplaygeometry | tr ' ' x)+0+0" >/dev/null 2>&1 &
    cover_pid=$!
    play_pids+=("$cover_pid")
    cover=$(timeout 30 xdotool search --sync --onlyvisible --class '^xlogo$' | head -n 1)
    [ -n "$cover" ] || { echo "the covering window did not come up"; return 1; }
    xdotool windowfocus --sync "$cover" 2>/dev/null
}

# True when the first window lies above the second among the root's children (xwininfo lists the
# top first).
above() {  # window other
    local one other line
    one=$(printf '0x%x' "$1") other=$(printf '0x%x' "$2")
    while read -r line; do
        [ "$line" = "$one" ] && return 0
        [ "$line" = "$other" ] && return 1
    done < <(xwininfo -root -children | awk '/^ +0x/ {print $1}')
    return 1
}

# Starts the program a second time on the same saves; it must end with 0 within seconds.
second_start() {  # run [environment...]
    local run=$1 code
    shift
    env -u DESKTOP_STARTUP_ID ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy \
        KELO_SAVE_DIR="$work/save" "$@" timeout $ENDS_WITHIN "$kelo" >"$work/second_$run.txt" 2>&1
    code=$?
    [ $code -eq 0 ] || { echo "the second start ended with $code ($run)"; cat "$work/second_$run.txt"; return 1; }
    grep -q "already running" "$work/second_$run.txt" || { echo "the second start said nothing ($run)"; return 1; }
}

# Starts the program a second time on the saves given, where it cannot bring the running game
# forward: a box over the screen says Kelo is already running; answered, the start ends with 0.
boxed_start() {  # run save
    local run=$1 save=$2 box game=$kelo_pid
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy KELO_SAVE_DIR="$save" \
        "$kelo" >"$work/kelo_$run.txt" 2>&1 &
    kelo_pid=$!
    play_pids+=("$kelo_pid")
    box=$(window=0 wait_for_box 60) || { echo "no box said Kelo is already running ($run)"; cat "$work/kelo_$run.txt"; return 1; }
    sleep 0.5
    snap "$work/now.xwd"
    box_on_the_screen "$box" "$run" || return 1
    answer_box "$box" || return 1
    wait_exit "$run" 0 $ENDS_WITHIN || return 1
    kelo_pid=$game
    [ "$(grep -c 'Kelo is already running on the same saves, and its window cannot be brought forward' \
        "$work/kelo_$run.txt")" = 1 ] || { echo "the second start did not say it once ($run)"; cat "$work/kelo_$run.txt"; return 1; }
}

# The window manager marks the game's window active, or as wanting attention, within seconds.
active_or_wanted() {  # run
    local i
    for i in $(seq 1 40); do
        xprop -root _NET_ACTIVE_WINDOW | grep -q "window id # $(printf '0x%x' "$window")\$" && { echo "$1: active"; return 0; }
        xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_DEMANDS_ATTENTION && { echo "$1: wanting attention"; return 0; }
        sleep 0.25
    done
    echo "the game's window was neither activated nor marked as wanting attention ($1)"
    xprop -root _NET_ACTIVE_WINDOW
    xprop -id "$window" _NET_WM_STATE
    return 1
}

# The game's window, but for what lies about its box (the box and its frame), shows what it showed
# as the box came up: the game's last picture, not what covered it.
last_picture_around() {  # box held-dump run
    local x y w h margin=40
    read -r x y w h < <(window_place "$1")
    # shellcheck disable=SC2046
    look same "$2" "$work/now.xwd" $(window_place "$window") \
        $((x - margin)) $((y - margin)) $((w + 2 * margin)) $((h + 2 * margin)) ||
        { echo "the game's window does not show its last picture around its box ($3)"; return 1; }
}

# The game's window moved to the screen's corner and made as large as the screen under its box: the
# picture it held shows once, where it lay, and what the window gained right and below is black, as
# the bands around the picture are, not the picture tiled again. Both frames go to the look folder.
larger_under_the_box() {  # box
    local x y w h screen_w screen_h
    read -r screen_w screen_h < <(xdotool getdisplaygeometry)
    xdotool windowmove --sync "$window" 0 0
    sleep 0.5
    read -r x y w h < <(window_place "$window")
    [ "$x" = 0 ] && [ "$y" = 0 ] && [ "$w" -lt "$screen_w" ] && [ "$h" -lt "$screen_h" ] ||
        { echo "the game's window (${w}x$h at $x,$y) cannot be made larger on the screen"; return 1; }
    keep_screen box_before_larger || return 1
    cp "$work/now.xwd" "$work/moved.xwd"
    xdotool windowsize --sync "$window" "$screen_w" "$screen_h"
    sleep 0.5
    keep_screen box_larger || return 1
    # shellcheck disable=SC2046
    look same "$work/moved.xwd" "$work/now.xwd" 0 0 "$w" "$h" $(window_place "$1") ||
        { echo "the window made larger does not show the picture it held where it lay"; return 1; }
    look plain "$work/now.xwd" 000000 "$w" 0 $((screen_w - w)) "$screen_h" &&
        look plain "$work/now.xwd" 000000 0 "$h" "$w" $((screen_h - h)) ||
        { echo "the window made larger shows more than black right of its picture or below"; return 1; }
}

# Bare, on a server with a second screen: the game holding a box (its options damaged), a window of
# another program's dressed as that box (a dialog of the game's name) and one over them all. A
# second start from the other screen brings the box forward over the game's window, with the
# focus, and leaves the other program's window where it was; the game's window shows its last
# picture around the box, and the keys the player gives it meanwhile are not taken.
start_x "$work" 1700x1000x24 -screen 1 640x480x24 || exit 1
mkdir -p "$work/save"
printf 'not the players and options\n' >"$work/save/global.opt"
start_kelo "$kelo" "$work" bare || exit 1
box=$(wait_for_box 180) || { echo "no box over the game"; cat "$work/kelo_bare.txt"; exit 1; }
sleep 0.5
snap "$work/held.xwd"
xeyes -geometry 300x200+100+100 >/dev/null 2>&1 &
dressed_pid=$!
play_pids+=("$dressed_pid")
dressed=$(timeout 30 xdotool search --sync --onlyvisible --class '^XEyes$' | head -n 1)
xprop -id "$dressed" -f _NET_WM_NAME 8u -set _NET_WM_NAME Kelo
xprop -id "$dressed" -f _NET_WM_WINDOW_TYPE 32a -set _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_DIALOG
cover_game || exit 1
above "$cover" "$box" && above "$dressed" "$window" || { echo "the covering windows do not lie over the game"; exit 1; }
second_start bare_box DISPLAY="$DISPLAY.1" || exit 1
above "$box" "$window" && above "$window" "$cover" ||
    { echo "the game's window and its box were not raised in order"; xwininfo -root -children; exit 1; }
above "$window" "$dressed" || { echo "another program's window was raised with the game's"; exit 1; }
[ "$(xdotool getwindowfocus)" = "$box" ] || { echo "the box has not the focus"; exit 1; }
sleep 0.5
snap "$work/now.xwd"
box_on_the_screen "$box" bare_box_forward || exit 1
last_picture_around "$box" "$work/held.xwd" bare_box || exit 1
larger_under_the_box "$box" || exit 1
kill "$cover_pid" "$dressed_pid"
keys key F3
answer_box "$box" || exit 1
read_geometry
wait_for name_entry 180 $SCREEN_NAME_ENTRY || exit 1

# Then a window over the game with the focus, and a second start.
cover_game || exit 1
above "$cover" "$window" && [ "$(xdotool getwindowfocus)" = "$cover" ] ||
    { echo "the covering window does not lie over the game with the focus"; exit 1; }
second_start bare || exit 1
above "$window" "$cover" || { echo "the game's window was not raised"; xwininfo -root -children; exit 1; }
[ "$(xdotool getwindowfocus)" = "$window" ] || { echo "the game's window has not the focus"; exit 1; }
keep_screen bare_forward || exit 1
kill "$cover_pid"
wait_for name_entry 30 $SCREEN_NAME_ENTRY || exit 1

# The game on this display, the second start on another: nothing there to bring forward. Nor from
# a headless game holding other saves.
game_display=$DISPLAY
start_x "$work" 800x600x24 || exit 1
boxed_start other_display "$work/save" || exit 1
KELO_HEADLESS=1 KELO_FRAMES=1000000 KELO_SAVE_DIR="$work/headless" "$kelo" >"$work/headless.txt" 2>&1 &
holder=$!
play_pids+=("$holder")
for _ in $(seq 1 120); do grep -qx "pid $holder" "$work/headless/Kelo_Window.lock" 2>/dev/null && break; sleep 0.25; done
grep -qx "pid $holder" "$work/headless/Kelo_Window.lock" || { echo "the headless game did not take the lock"; exit 1; }
boxed_start headless "$work/headless" || exit 1
kill -0 "$holder" || { echo "the headless game ended before the second start"; exit 1; }
export DISPLAY=$game_display
keys key F3
wait_exit bare || exit 1

# Under openbox: the game holding a box (its options damaged again), a window over them made active,
# and a second start: the box comes forward with the game's window, which shows the game's last
# picture around it. Once it is answered, a window over the game made active and a second start
# follow, as from a terminal and as from a launcher whose click came before the covering window was
# activated.
start_x "$work" || exit 1
openbox --sm-disable >"$work/openbox.txt" 2>&1 &
manager=$!
play_pids+=($manager)
for _ in $(seq 1 120); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.25; done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "openbox did not start"; cat "$work/openbox.txt"; exit 1; }
printf 'not the players and options\n' >"$work/save/global.opt"
start_kelo "$kelo" "$work" managed || exit 1
box=$(wait_for_box 120) || { echo "no box over the game under openbox"; cat "$work/kelo_managed.txt"; exit 1; }
# The window is up once the game has said where it is.
for _ in $(seq 1 120); do grep -q '^window ' "$work/save/Kelo_Window.lock" && break; sleep 0.25; done
grep -q '^window ' "$work/save/Kelo_Window.lock" || { echo "the game did not say where its window is"; exit 1; }
sleep 0.5
snap "$work/held.xwd"
cover_game || exit 1
xdotool windowactivate --sync "$cover" 2>/dev/null
second_start managed_box || exit 1
sleep 0.5
keep_screen managed_box || exit 1
last_picture_around "$box" "$work/held.xwd" managed_box || exit 1
kill "$cover_pid"
answer_box "$box" || exit 1
managed_round() {  # run [environment...]
    local run=$1
    shift
    cover_game || return 1
    xdotool windowactivate --sync "$cover" 2>/dev/null
    xprop -root _NET_ACTIVE_WINDOW | grep -q "window id # $(printf '0x%x' "$cover")\$" ||
        { echo "the covering window is not active ($run)"; return 1; }
    second_start "managed_$run" "$@" || return 1
    active_or_wanted "$run" || return 1
    keep_screen "managed_$run" || return 1
    kill "$cover_pid"
}
managed_round terminal || exit 1
managed_round launcher DESKTOP_STARTUP_ID=launcher-1-kelo-0_TIME1 || exit 1

# Openbox dies, leaving the root naming its check window, which is gone: a second start raises the
# game's window and gives it the focus itself, and says nothing of failing to.
check=$(xprop -root _NET_SUPPORTING_WM_CHECK | awk '{print $NF}')
{ kill -9 "$manager"; wait "$manager"; } 2>/dev/null
for _ in $(seq 1 40); do xwininfo -id "$check" >/dev/null 2>&1 || break; sleep 0.25; done
xwininfo -id "$check" >/dev/null 2>&1 && { echo "openbox's check window outlived it"; exit 1; }
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id # $check" || { echo "the root no longer names the check window"; exit 1; }
cover_game || exit 1
second_start stale_check || exit 1
above "$window" "$cover" || { echo "the game's window was not raised past a dead window manager"; exit 1; }
[ "$(xdotool getwindowfocus)" = "$window" ] || { echo "the game's window has not the focus past a dead window manager"; exit 1; }
keep_screen stale_check || exit 1
kill "$cover_pid"
keys key F3
wait_exit managed || exit 1
echo "a second start brought the game forward, or said it could not"
