#!/usr/bin/env bash
# Every QA script in qa/ with the test ads, whole and cut short by a failing line after a quarter,
# half and three quarters of its lines: none may end in a signal or a sanitizer report. The whole
# script may fail (it was written for its own ads), a cut one must fail with status 1.
#   run-qa-sweep.sh SUDSY [JOBS]      (the scripts of $SUDSY_QA_DIR instead of qa/, when set)
set -uo pipefail
sudsy=$(realpath "$1")
jobs=${2:-${SUDSY_JOBS:-$(nproc)}}
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# One run: SCRIPT CUT (0 for the whole script); prints a line for a run that ended wrong.
one() {
  local script=$1 cut=$2 name run
  name=$(basename "$script" .qa)
  run=$(mktemp -d "$dir/run.XXXXXX")
  if [ "$cut" -eq 0 ]; then
    cp "$script" "$run/s.qa"
  else
    local lines keep
    lines=$(grep -cvE '^\s*(#|$)' "$script")
    keep=$(( lines * cut / 4 ))
    awk -v keep="$keep" '/^[ \t]*(#|$)/ { print; next } n++ < keep { print }' "$script" >"$run/s.qa"
    echo "expect-visible nosuchthing" >>"$run/s.qa"
  fi
  local service=() status=0 url=http://127.0.0.1:9/
  if grep -q '^# *service: *demo' "$script"; then
    "$(dirname "$sudsy")/sudsy-demo-service" --port-file "$run/port" --log /dev/null >/dev/null 2>&1 &
    local pid=$!
    for _ in $(seq 200); do [ -s "$run/port" ] && break; sleep 0.02; done
    url="http://127.0.0.1:$(cat "$run/port")/"
  fi
  (cd "$run" && HOME=$run XDG_DATA_HOME=$run/xdg XDG_CACHE_HOME=$run/cache timeout 600 "$sudsy" --headless \
    --data-dir "$run/data" --documents-dir "$run/docs" --home-dir "$run/home" --ads test --service "$url" \
    --privacy-url "${url}privacy-policy.html" --script "$run/s.qa" >/dev/null 2>"$run/err") || status=$?
  [ -n "${pid:-}" ] && { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
  local wrong=
  if [ "$status" -ge 2 ] || { [ "$cut" -gt 0 ] && [ "$status" -ne 1 ]; }; then wrong="exit status $status"; fi
  if grep -qE "Sanitizer|runtime error:" "$run/err"; then wrong="${wrong:+$wrong, }a sanitizer report"; fi
  if [ -n "$wrong" ]; then
    echo "$name cut $cut/4: $wrong"
    grep -m 12 -E "Sanitizer|runtime error|#[0-9] |free|corrupt" "$run/err" | sed 's/^/    /'
  fi
  rm -rf "$run"
}
export -f one
export sudsy dir

ls "${SUDSY_QA_DIR:-$here/../../qa}"/*.qa | while read -r s; do for c in 0 1 2 3; do echo "$s $c"; done; done >"$dir/runs"
total=$(wc -l <"$dir/runs")
xargs -P "$jobs" -L 1 bash -c 'one "$0" "$1"' <"$dir/runs" | tee "$dir/wrong"
bad=$(grep -c ' cut [0-9]/4: ' "$dir/wrong")
echo "qa sweep: $total runs with the test ads, $bad ended wrong"
[ "$bad" -eq 0 ]
