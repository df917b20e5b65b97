#!/usr/bin/env bash
# Soak: the autoplay bot plays whole games one after another in one headless process, against
# the demo service, and the resident memory after each game must not grow by the bound or more
# from game FROM to the last.
#   run-soak.sh SUDSY [--games N] [--from K] [--max-growth PERCENT] [--curve FILE] [--ads BACKEND]
#               [--hostile MODE] [--max-resident MB]
# Defaults: 100 games, from game 10, under 5 %, curve to stdout only, ads none. --hostile runs the
# demo service in that pictures mode (bomb, gzip, scans, redirect);
# --max-resident bounds the resident memory after every game. The curve is
# one line a game: "GAME RESIDENT_KB HEAP_KB CPU_SECONDS" (the processor time used so far).
# On the way the bot opens and closes the privacy window on every start page, the leave dialog
# (back key) on every visit of the selection page and the more-games panel on every end page;
# each must show.
set -euo pipefail
sudsy=$(realpath "$1")
shift
games=100 from=10 bound=5 curve= ads=none hostile=() maxResident=
while [ $# -gt 0 ]; do
  case $1 in
    --games) games=$2 ;;
    --from) from=$2 ;;
    --max-growth) bound=$2 ;;
    --curve) curve=$2 ;;
    --ads) ads=$2 ;;
    --hostile) hostile=(--pictures "$2") ;;
    --max-resident) maxResident=$2 ;;
    *) echo "run-soak.sh: unknown option $1"; exit 2 ;;
  esac
  shift 2
done
[ "$from" -ge 1 ] && [ "$from" -lt "$games" ] || { echo "run-soak.sh: --from must lie from 1 to games - 1"; exit 2; }
dir=$(mktemp -d)
. "$(dirname "$0")/demo-service.sh"
trap 'stop_demo_service; rm -rf "$dir"' EXIT
mkdir -p "$dir/data" "$dir/docs" "$dir/home"
start_demo_service "$sudsy" "$dir" "${hostile[@]}"
cd "$dir"
started=$(date +%s)
status=0
"$sudsy" --headless --autoplay-games "$games" --autoplay-detours --data-dir "$dir/data" --documents-dir "$dir/docs" \
  --home-dir "$dir/home" --lang en-US --service "$demo_url" --privacy-url "${demo_url}privacy-policy.html" \
  --ads "$ads" --trace "$dir/trace.log" >"$dir/out" 2>"$dir/err" || status=$?
sed -n 's/^autoplay: game \([0-9]*\) of [0-9]* done, resident \([0-9]*\) kB, heap \([0-9]*\) kB, cpu \([0-9.]*\) s$/\1 \2 \3 \4/p' \
  "$dir/out" >"$dir/curve"
[ -z "$curve" ] || cp "$dir/curve" "$curve"
cat "$dir/curve"
echo "$(wc -l <"$dir/curve") games in $(( $(date +%s) - started )) s of wall time," \
  "$(wc -l <"$dir/requests.jsonl") requests to the demo service"
if [ "$status" -ne 0 ] || [ "$(wc -l <"$dir/curve")" -ne "$games" ]; then
  echo "the game ended with status $status after $(wc -l <"$dir/curve") of $games games"
  tail -n 5 "$dir/err" "$dir/out"
  echo "--- last trace lines ---"
  tail -n 20 "$dir/trace.log"
  exit 1
fi
if [ -n "$maxResident" ]; then
  awk -v mb="$maxResident" '$2 > mb * 1024 { printf "game %d: resident %d kB, over the %d MB allowed\n", $1, $2, mb; bad = 1 }
    { if ($2 > peak) peak = $2 } END { printf "largest resident memory after a game: %d kB\n", peak; exit bad }' "$dir/curve" || exit 1
fi
detours=$(grep -c '^autoplay: detour: ' "$dir/out" || true)
echo "$detours detours taken (privacy window, leave dialog, more-games panel)"
if grep '^autoplay: detour given up' "$dir/out"; then exit 1; fi
awk -v from="$from" -v last="$games" -v bound="$bound" '
  $1 == from { base = $2; baseHeap = $3; baseCpu = $4 }
  $1 == last { end = $2; endHeap = $3; endCpu = $4 }
  END {
    growth = (end - base) * 100 / base
    printf "resident memory from game %d to game %d: %d kB to %d kB (%+.2f %%); heap in use %d kB to %d kB (%+.2f %%)\n",
      from, last, base, end, growth, baseHeap, endHeap, (endHeap - baseHeap) * 100 / baseHeap
    printf "processor time a game: %.3f s over games 1 to %d (with the start), %.3f s over games %d to %d\n",
      baseCpu / from, from, (endCpu - baseCpu) / (last - from), from, last
    if (growth >= bound) { printf "the growth is not under the %s %% allowed\n", bound; exit 1 }
  }' "$dir/curve"
