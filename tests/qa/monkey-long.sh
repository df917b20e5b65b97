#!/usr/bin/env bash
# A long monkey run: RUNS seeds from FIRST_SEED on, each SECONDS of game time, three at a time,
# each in fresh storage and in one of six set-ups in turn (no ads; the test ads; slow test ads;
# ads that never fill, in German; the test ads against the demo service, as Android; the same
# as iOS). Prints a line a run and the totals; a failed run's output and trace are kept in OUT.
#   tests/qa/monkey-long.sh build/sudsy SECONDS RUNS [FIRST_SEED [OUT]]
set -uo pipefail
sudsy=$(realpath "$1")
seconds=$2
runs=$3
first=${4:-1}
out=${5:-$(mktemp -d)}
mkdir -p "$out"
service=$(dirname "$sudsy")/sudsy-demo-service

demo_pid=
trap '[ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null' EXIT
"$service" --port-file "$out/port" >/dev/null 2>&1 &
demo_pid=$!
for _ in $(seq 100); do [ -s "$out/port" ] && break; sleep 0.05; done
demo="http://127.0.0.1:$(cat "$out/port")/"
refused=http://127.0.0.1:9/

setups=(
  "plain|--service $refused --privacy-url ${refused}p.html"
  "ads|--ads test --service $refused --privacy-url ${refused}p.html"
  "slow-ads|--ads test:slow --service $refused --privacy-url ${refused}p.html"
  "nofill-de|--ads test:nofill --lang de-DE --service $refused --privacy-url ${refused}p.html"
  "service-android|--ads test --platform android --service $demo --privacy-url ${demo}privacy-policy.html"
  "service-ios|--ads test --platform ios --service $demo --privacy-url ${demo}privacy-policy.html"
)

one() {
  local seed=$1 setup=${setups[$(( ($1 - first) % ${#setups[@]} ))]}
  local name=${setup%%|*} args=${setup#*|} dir
  dir=$(mktemp -d)
  local start=$SECONDS status=0
  # shellcheck disable=SC2086
  "$sudsy" --monkey "$seconds" --seed "$seed" --lang en-US $args --data-dir "$dir/data" \
    --documents-dir "$dir/docs" --home-dir "$dir/home" --trace "$dir/trace" >"$dir/out" 2>&1 || status=$?
  local summary
  summary=$(grep -m1 -o "[0-9]* events in [0-9]* s of game time over [0-9]* launch(es)" "$dir/out")
  echo "seed $seed ($name): status $status, ${summary:-no summary}, $((SECONDS - start)) s of wall time"
  if [ "$status" -ne 0 ]; then
    cp "$dir/out" "$out/seed-$seed.out"
    tail -n 200 "$dir/trace" >"$out/seed-$seed.trace"
  fi
  rm -rf "$dir"
}
begin=$SECONDS
# Three runs at a time, beside the demo service.
for seed in $(seq "$first" $((first + runs - 1))); do
  while [ "$(jobs -rp | wc -l)" -ge 4 ]; do wait -n; done
  one "$seed" &
done
while [ "$(jobs -rp | wc -l)" -gt 1 ]; do wait -n; done
echo "$runs runs of $seconds s of game time in $((SECONDS - begin)) s of wall time (output of failures: $out)"
