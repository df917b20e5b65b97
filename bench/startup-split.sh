#!/usr/bin/env bash
# Where the start-up goes: the game (`sudsy --headless`, a script of `frames 1`) and the bare
# program each write their steps when SUDSY_STARTUP_SPLIT names a file; this runs both in turn,
# pinned to one processor, and prints the median wall and processor time of every step.
#   bench/startup-split.sh [-n RUNS] [-c CPUS] [-b BUILD_DIR]
# Defaults: 21 runs of each (after one unmeasured run), processor 2 (-c 2,3: two), ./build.
# "before-main" is the processor time spent before main (the dynamic loader, static
# constructors); "teardown" ends where main returns, so the exit after it (the kernel ending the
# process; in a debug or sanitizer build also the static destructors) is not in the sum. A step on a worker is printed beside the others, not summed: its
# processor time is also in the main thread's steps it ran beside (every thread's time counts).
# bench/startup-pair.sh times the whole processes.
set -euo pipefail
runs=21 cpu=2 build=build
while getopts "n:c:b:h" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    c) cpu=$OPTARG ;;
    b) build=$OPTARG ;;
    *) sed -n '2,11p' "$0"; exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."
game=$build/sudsy bare=$build/bench/sudsy_bare_startup
for p in "$game" "$bare"; do
  [ -x "$p" ] || { echo "startup-split: no $p (build first: ./dev build)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'frames 1\n' >"$work/frames1.qa"
mkdir -p "$work/home"
export HOME=$work/home
unset XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_CONFIG_HOME

run() {
  local out=$1
  shift
  SUDSY_STARTUP_SPLIT=$out taskset -c "$cpu" "$@" >/dev/null 2>"$work/err" ||
    { echo "startup-split: $* failed:" >&2; cat "$work/err" >&2; exit 1; }
}
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $runs runs of each on processor $cpu"
run "$work/warm" "$game" --headless --script "$work/frames1.qa"
run "$work/warm" "$bare"
for ((i = 0; i < runs; i++)); do
  run "$work/game" "$game" --headless --script "$work/frames1.qa"
  run "$work/bare" "$bare"
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"

# Median wall and processor ms of each step, in the order the steps come, and their sums.
medians() {
  awk '$1 == "startup-split" {
      if (!($2 in n)) order[++steps] = $2
      k = ++n[$2]; wall[$2, k] = $3; cpu[$2, k] = $4; beside[$2] = $5 == "beside"
    }
    function median(a, s, m,   i, j, t, v) {
      for (i = 1; i <= m; i++) v[i] = a[s, i]
      for (i = 2; i <= m; i++) { t = v[i]; for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]; v[j + 1] = t }
      return (m % 2) ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
    }
    END {
      for (i = 1; i <= steps; i++) {
        s = order[i]; w = median(wall, s, n[s]); c = median(cpu, s, n[s])
        if (beside[s]) { printf "  %-16s %8.1f %8.1f  (on a worker, beside the steps above; not summed)\n", s, w, c; continue }
        tw += w; tc += c
        printf "  %-16s %8.1f %8.1f\n", s, w, c
      }
      printf "  %-16s %8.1f %8.1f\n", "(sum)", tw, tc
    }' "$1"
}
printf '%s\n  %-16s %8s %8s\n' "game (sudsy --headless, frames 1), median ms:" step wall cpu
medians "$work/game"
printf '%s\n  %-16s %8s %8s\n' "bare program, median ms:" step wall cpu
medians "$work/bare"
