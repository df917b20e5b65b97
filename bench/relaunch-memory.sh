#!/usr/bin/env bash
# What the process holds as the monkey relaunches the game over and over in one process: the
# resident set and the heap in use (glibc's count) once each launch has ended, from the trace's
# "monkey: launch N ended" lines. Prints a line every STEP launches and the growth per launch
# between the tenth launch and the last. A figure for a note, not a test: the resident set
# depends on the machine, the allocator and the load.
#   bench/relaunch-memory.sh SUDSY [GAME_SECONDS] [SEED] [STEP]
set -euo pipefail
sudsy=$1
seconds=${2:-20000}
seed=${3:-1}
step=${4:-25}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$sudsy" --monkey "$seconds" --seed "$seed" --data-dir "$dir/data" --documents-dir "$dir/docs" \
  --home-dir "$dir/home" --lang en-US --service http://127.0.0.1:9/ --privacy-url http://127.0.0.1:9/privacy.html \
  --trace "$dir/trace.log" >"$dir/out" 2>&1 || { cat "$dir/out"; exit 1; }
grep -m1 "events in" "$dir/out"
grep "^monkey: launch [0-9]* ended" "$dir/trace.log" |
  awk -v step="$step" '
    { n = $3; rss = $6; heap = $9
      if (n == 1 || n % step == 0) printf "launch %4d: resident %7d kB, heap %6d kB\n", n, rss, heap
      if (n == 10) { rss10 = rss; heap10 = heap }
      last = n; lastRss = rss; lastHeap = heap }
    END {
      if (last <= 10) { print "fewer than 11 launches: give more game seconds"; exit 1 }
      printf "launch %4d: resident %7d kB, heap %6d kB\n", last, lastRss, lastHeap
      printf "from launch 10 to %d: resident %+.1f kB, heap %+.1f kB a launch\n", last,
             (lastRss - rss10) / (last - 10), (lastHeap - heap10) / (last - 10) }'
