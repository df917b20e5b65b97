#!/usr/bin/env bash
# What a window idle on each screen costs: the game in a window under Xvfb with Mesa's software
# OpenGL, driven to the screen by a QA script and then left alone (the script's "live" line),
# beside the bare window (sudsy_bare_window) presenting at the game's frame rate on its own
# Xvfb. Processor time comes from /proc/PID/stat (user + system, every thread) over the same
# seconds for both, and for each one's X server.
#
#   bench/idle.sh [--build DIR] [--seconds S] [--runs N] [--window WxH] [--pin]
#                 [--bare clear|frame] [--screens "start selection level1 moregames"]
#
# Prints one line a screen and run, then the medians of the per-run ratios. --pin puts the game
# and the bare window (each with its X server) on two cores of their own, picked from those
# this shell may use. --bare: the bare window's frame, a clear (the default) or a window-sized
# texture copied whole each present.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$here/../build
seconds=20
runs=3
window=1280x768
pin=0
bareDraw=clear
screens="start selection level1 moregames"
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --window) window=$2; shift 2 ;;
    --screens) screens=$2; shift 2 ;;
    --pin) pin=1; shift ;;
    --bare) bareDraw=$2; shift 2 ;;
    *) awk 'NR > 1 && !/^#/ {exit} NR > 1 {sub(/^# ?/, ""); print}' "$0"; exit 2 ;;
  esac
done
build=$(realpath "$build")
sudsy=$build/sudsy
bare=$build/bench/sudsy_bare_window
for f in "$sudsy" "$bare"; do
  [ -x "$f" ] || { echo "no $f: build first (./dev build)"; exit 2; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is needed"; exit 2; }

dir=$(mktemp -d)
pids=()
. "$here/../tests/qa/demo-service.sh"
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  stop_demo_service
  rm -rf "$dir"
}
trap cleanup EXIT
start_demo_service "$sudsy" "$dir" || exit 1

# The two cores --pin uses: the last two this shell may run on.
cores=()
if [ "$pin" = 1 ]; then
  mapfile -t cores < <(python3 -c 'import os; print(*sorted(os.sched_getaffinity(0))[-2:], sep="\n")')
  [ "${#cores[@]}" = 2 ] || { echo "--pin needs two cores"; exit 2; }
fi
on_core() {  # on_core INDEX COMMAND... &: becomes COMMAND (so $! is its pid), on its core with --pin
  local i=$1; shift
  if [ "$pin" = 1 ]; then exec taskset -c "${cores[$i]}" "$@"; else exec "$@"; fi
}

# start_x INDEX: an Xvfb on a free display; sets x_pid and x_display.
start_x() {
  local fifo=$dir/displayfd.$1
  : > "$fifo"
  on_core "$1" Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp 9>"$fifo" 2>/dev/null &
  x_pid=$!
  pids+=("$x_pid")
  for _ in $(seq 250); do
    [ -s "$fifo" ] && break
    sleep 0.02
  done
  [ -s "$fifo" ] || { echo "Xvfb did not start"; exit 1; }
  x_display=:$(tr -d '\n' < "$fifo")
}
start_x 0; game_x=$x_pid game_display=$x_display
start_x 1; bare_x=$x_pid bare_display=$x_display

ticks=$(getconf CLK_TCK)
cpu_ticks() {  # user + system ticks of process $1 (fields 14 and 15, after the command's name)
  sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'
}

# Each screen's script: reach it on the virtual clock, settle in the window, mark, then idle.
drive_start='wait 6600
expect-label startpage'
drive_selection="$drive_start
click playscreen.playBut
wait 1900
expect-label selectionpage"
drive_level1="$drive_selection
click level1Mc
wait 1500
expect-label level1"
drive_moregames="$drive_start
click moregamesbtn
frames 90
sync
frames 60
sync
expect-visible stage.moreGamesApp true"
for s in $screens; do
  var=drive_$s
  [ -n "${!var:-}" ] || { echo "unknown screen $s (start, selection, level1, moregames)"; exit 2; }
  printf '%s\nlive 3000\nprint stage\nlive %d\n' "${!var}" $(((seconds + 10) * 1000)) > "$dir/$s.qa"
done

fps=30
echo "window $window, $seconds s a measure, $runs runs, bare window: $bareDraw at $fps frames/s, $(nproc) cores;" \
  "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-10s %3s %9s %9s %7s %9s %9s %7s  %s\n' screen run game% bare% ratio gameX% bareX% ratioX load
declare -A ratios serverRatios
for run in $(seq "$runs"); do
  for s in $screens; do
    store=$dir/store.$s.$run
    mkdir -p "$store/data" "$store/docs" "$store/home"
    DISPLAY=$game_display on_core 0 "$sudsy" --window "$window" --data-dir "$store/data" \
      --documents-dir "$store/docs" --home-dir "$store/home" --lang en-US --service "$demo_url" \
      --trace "$store/trace.log" --script "$dir/$s.qa" > "$store/out" 2>&1 &
    game=$!
    pids+=("$game")
    DISPLAY=$bare_display on_core 1 "$bare" --window "$window" --fps "$fps" --draw "$bareDraw" > /dev/null 2>&1 &
    bareWindow=$!
    pids+=("$bareWindow")
    for _ in $(seq 600); do
      grep -q '^stage ' "$store/out" 2>/dev/null && break
      kill -0 "$game" 2>/dev/null || break
      sleep 0.1
    done
    grep -q '^stage ' "$store/out" || { echo "the game did not reach $s:"; cat "$store/out"; tail "$store/trace.log"; exit 1; }
    g0=$(cpu_ticks "$game") b0=$(cpu_ticks "$bareWindow") gx0=$(cpu_ticks "$game_x") bx0=$(cpu_ticks "$bare_x")
    sleep "$seconds"
    g1=$(cpu_ticks "$game") b1=$(cpu_ticks "$bareWindow") gx1=$(cpu_ticks "$game_x") bx1=$(cpu_ticks "$bare_x")
    kill "$game" "$bareWindow" 2>/dev/null || true
    wait "$game" "$bareWindow" 2>/dev/null || true
    line=$(awk -v g=$((g1 - g0)) -v b=$((b1 - b0)) -v gx=$((gx1 - gx0)) -v bx=$((bx1 - bx0)) \
      -v t="$ticks" -v s="$seconds" 'BEGIN {
        pc = 100 / (t * s)
        printf "%9.1f %9.1f %7.2f %9.1f %9.1f %7.2f", g * pc, b * pc, (b > 0 ? g / b : 0),
               gx * pc, bx * pc, (b + bx > 0 ? (g + gx) / (b + bx) : 0) }')
    printf '%-10s %3d %s  %s\n' "$s" "$run" "$line" "$(cut -d' ' -f1-3 /proc/loadavg)"
    set -- $line
    ratios[$s]+="$3 "
    serverRatios[$s]+="$6 "
  done
done
median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR] = $1} END {print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }
echo "medians of the runs' ratios (game / bare window; with each one's X server); load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for s in $screens; do
  printf '%-10s %5.2fx  %5.2fx with the X server\n' "$s" "$(echo "${ratios[$s]}" | median)" "$(echo "${serverRatios[$s]}" | median)"
done
