#!/usr/bin/env bash
# The monkey plays SECONDS of game time on a few seeds, in fresh storage, with and without the
# test ads, against a service that refuses every answer and against one that answers (where
# the grown-up's gate must hold); the bot must then finish the game. A seed replays the same events, and SIGTERM ends
# a run with 143 instead of relaunching the game. A failure shows the monkey's report (its seed
# and the last events) and the end of the trace.
set -euo pipefail
sudsy=$1
seconds=$2
dir=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$dir"' EXIT
storage=(--data-dir "$dir/data" --documents-dir "$dir/docs" --home-dir "$dir/home" --lang en-US
         --service http://127.0.0.1:9/ --privacy-url http://127.0.0.1:9/privacy.html)

# Prints the run's digest.
monkey() {
  local seed=$1
  shift
  rm -rf "$dir/data" "$dir/docs" "$dir/home" "$dir/trace.log"
  if ! "$sudsy" --monkey "$seconds" --seed "$seed" "${storage[@]}" --trace "$dir/trace.log" "$@" >"$dir/out" 2>&1 ||
     ! grep -q "^monkey: seed $seed: the bot finished the game" "$dir/out"; then
    { cat "$dir/out"; echo "--- the end of the trace (seed $seed)"; tail -n 30 "$dir/trace.log"; } >&2
    return 1
  fi
  grep -m1 "events in" "$dir/out" >&2
  grep -m1 -o "digest [0-9a-f]*" "$dir/out"
}

first=$(monkey 1)
monkey 2 --ads test >/dev/null
monkey 3 --ads test:slow --lang de-DE >/dev/null
# A service that refuses every answer is the service's fault, not the game's: the monkey plays on.
"$(dirname "$sudsy")/sudsy-demo-service" --port-file "$dir/port" --log /dev/null --fault fail >/dev/null 2>&1 &
service=$!
for _ in $(seq 200); do [ -s "$dir/port" ] && break; sleep 0.02; done
monkey 5 --service "http://127.0.0.1:$(cat "$dir/port")/" >/dev/null || { kill "$service"; exit 1; }
kill "$service"
wait "$service" 2>/dev/null || true
# With the grown-up's gate, on by default, the monkey's taps open what lies outside the game no
# more often than random digits pass it, against a service whose panel and banner offer store
# pages.
"$(dirname "$sudsy")/sudsy-demo-service" --port-file "$dir/port2" --log /dev/null >/dev/null 2>&1 &
service=$!
for _ in $(seq 200); do [ -s "$dir/port2" ] && break; sleep 0.02; done
url="http://127.0.0.1:$(cat "$dir/port2")/"
monkey 14 --service "$url" --privacy-url "${url}privacy-policy.html" >/dev/null || { kill "$service"; exit 1; }
kill "$service"
wait "$service" 2>/dev/null || true
grep -q "sendData/moreappsImpression" "$dir/trace.log" || { echo "seed 14 never opened the more-games panel"; exit 1; }
# Two random digits match the asked number one time in a hundred, so a rare pass is the gate
# working (about one run in ten opens once). Anything opened without a question, or more than
# one opening in ten questions beyond the first, is a gate that does not hold.
asked=$(grep -c "^gate: asked" "$dir/trace.log" || true)
opened=$(grep -c "^url: opened" "$dir/trace.log" || true)
if { [ "$opened" -gt 0 ] && [ "$asked" -eq 0 ]; } || [ $((opened * 10)) -gt $((asked + 10)) ]; then
  echo "with the gate on, the monkey opened what lies outside the game ($opened times for $asked questions):"
  grep "^url: opened" "$dir/trace.log"
  exit 1
fi
again=$(monkey 1)
if [ "$first" != "$again" ]; then
  echo "seed 1 played differently the second time: $first, then $again"
  exit 1
fi

rm -rf "$dir/data" "$dir/docs" "$dir/home" "$dir/trace.log"
"$sudsy" --monkey 1000000 --seed 4 "${storage[@]}" --trace "$dir/trace.log" >"$dir/out" 2>&1 &
pid=$!
for _ in $(seq 200); do
  grep -q "^\[monkey\] 1/[1-9]" "$dir/trace.log" 2>/dev/null && break
  sleep 0.05
done
kill -s TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
if [ "$status" -ne 143 ] || grep -q "the bot plays on" "$dir/out"; then
  echo "SIGTERM: exit status $status, expected 143 without the bot playing on"
  cat "$dir/out"
  exit 1
fi
echo "seed 1 replayed the same ($first); SIGTERM ended a run with 143"
