#!/usr/bin/env bash
# The game's whole start-up against the bare program's, as whole processes: `sudsy --headless`
# with a script of `frames 1` (start, set-up, one frame of game time, exit; the headless game
# draws only for screenshots) and build/bench/sudsy_bare_startup (SDL's offscreen OpenGL renderer,
# one window, one pango text, one frame presented and read back, exit). Both run pinned, in turn
# (game, bare, game, bare, ...), so that each pair sees the same machine; the ratios are taken
# pair by pair and their median printed, with the medians of wall time, processor time (user +
# system, every thread) and peak resident memory.
#   bench/startup-pair.sh [-n RUNS] [-c CPUS] [-b BUILD_DIR]
# Defaults: 21 runs (after one unmeasured run of each), processor 2 (-c 2,3: two), ./build. Both
# run on a fresh home of their own (records, caches), made by the unmeasured run. Public tools
# only: bash (EPOCHREALTIME, times), /usr/bin/time (peak memory), taskset, awk, sort.
set -euo pipefail
runs=21 cpu=2 build=build
while getopts "n:c:b:h" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    c) cpu=$OPTARG ;;
    b) build=$OPTARG ;;
    *) sed -n '2,12p' "$0"; exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."
game=$build/sudsy bare=$build/bench/sudsy_bare_startup
for p in "$game" "$bare"; do
  [ -x "$p" ] || { echo "startup-pair: no $p (build first: ./dev build)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "startup-pair: needs /usr/bin/time (package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'frames 1\n' >"$work/frames1.qa"
# Both programs on a home of their own (the game's records and font caches, Mesa's shader cache).
mkdir -p "$work/home"
export HOME=$work/home
unset XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_CONFIG_HOME

# Processor time in ms of the children this shell has reaped, from a file `times` wrote:
# "0m0.120s 0m0.050s" on its second line (user, system). It counts every thread of a run.
children_ms() {
  awk 'NR == 2 { s = 0
    for (i = 1; i <= 2; i++) { split($i, m, "m"); sub("s", "", m[2]); s += m[1] * 60000 + m[2] * 1000 }
    printf "%.3f", s }' "$1"
}
# One run of "$@", pinned: appends "WALL_MS CPU_MS PEAK_KB" to the file $1. Between the two
# snapshots (builtins only: `times` in this shell, the shell's clock) nothing else is started.
measure() {
  local out=$1 t0 t1
  shift
  times >"$work/times0"
  t0=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o "$work/peak" taskset -c "$cpu" "$@" >/dev/null 2>"$work/err" ||
    { echo "startup-pair: $* failed:" >&2; cat "$work/err" >&2; exit 1; }
  t1=$EPOCHREALTIME
  times >"$work/times1"
  awk -v a="$t0" -v b="$t1" -v c0="$(children_ms "$work/times0")" -v c1="$(children_ms "$work/times1")" \
    -v peak="$(tail -1 "$work/peak")" 'BEGIN { printf "%.3f %.3f %d\n", (b - a) * 1000, c1 - c0, peak }' >>"$out"
}

game_cmd=("$game" --headless --script "$work/frames1.qa")
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $runs pairs on processor $cpu"
measure "$work/warm" "${game_cmd[@]}"
measure "$work/warm" "$bare"
for ((i = 0; i < runs; i++)); do
  measure "$work/game" "${game_cmd[@]}"
  measure "$work/bare" "$bare"
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column_of() { awk -v c="$2" '{ print $c }' "$1"; }
ratios_of() { paste -d' ' "$work/game" "$work/bare" | awk -v c="$1" '{ printf "%.4f\n", $c / $(c + 3) }'; }
printf '%-16s %10s %10s %8s\n' "median" "game" "bare" "game/bare"
for c in 1 2 3; do
  name=$(echo "wall ms|cpu ms|peak MiB" | cut -d'|' -f$c)
  g=$(column_of "$work/game" $c | median) b=$(column_of "$work/bare" $c | median) r=$(ratios_of $c | median)
  if [ $c -eq 3 ]; then
    g=$(awk -v k="$g" 'BEGIN { printf "%.1f", k / 1024 }') b=$(awk -v k="$b" 'BEGIN { printf "%.1f", k / 1024 }')
  fi
  printf '%-16s %10s %10s %8.3f\n' "$name" "$g" "$b" "$r"
done
