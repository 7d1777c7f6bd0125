#!/usr/bin/env bash
# The window soak: kelo_play_bench's scripted player plays the program in a window under an Xvfb of
# its own for the minutes given, losing lives, and logs every frame over 10 ms with the main
# thread's stacks; kelo_copy_stalls copies memory beside it for the same time and logs its own
# stalls. The two logs are then laid side by side (stall_compare.py).
#   window_soak.sh <build dir> [minutes, 10] [out dir, <build dir>/soak]
# The build dir should be one with frame pointers (./build.sh soak makes build/soak).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$1")
minutes=${2:-10}
out=${3:-$build/soak}
mkdir -p "$out"
seconds=$((minutes * 60))
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT

# An Xvfb on a display it picks itself, large enough for the window at twice the picture's size.
fifo=$out/display
rm -f "$fifo"
mkfifo "$fifo"
Xvfb -displayfd 9 -screen 0 1700x1000x24 -nolisten tcp 9>"$fifo" >"$out/xvfb.txt" 2>&1 &
pids+=($!)
read -r -t 30 number <"$fifo" || { echo "Xvfb did not start" >&2; cat "$out/xvfb.txt" >&2; exit 1; }
rm -f "$fifo"

{ echo "start $(date -Is)"; cat /proc/loadavg; grep '^cpu ' /proc/stat; } >"$out/machine.txt"
"$build/bench/kelo_copy_stalls" $((seconds + 900)) "$out/copier.txt" &
copier=$!
pids+=("$copier")
status=0
DISPLAY=":$number" SDL_AUDIODRIVER=dummy KELO_SOAK_SECONDS=$seconds KELO_SOAK_LOG="$out/frames.txt" \
    "$build/kelo_play_bench" --benchmark_filter=WindowSoak 2>"$out/bench.txt" || status=$?
kill -TERM "$copier"
wait "$copier" || true
{ echo "end $(date -Is)"; cat /proc/loadavg; grep '^cpu ' /proc/stat; } >>"$out/machine.txt"
[ $status -eq 0 ] || { echo "the soak ended with $status" >&2; tail -n 20 "$out/bench.txt" >&2; exit 1; }
python3 "$here/stall_compare.py" "$out/frames.txt" "$out/copier.txt" "$out/machine.txt" | tee "$out/compare.txt"
