#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end a headless game in the middle of a long script the way the
# window's close does: promptly, with the exiting notification, a trace line and the records
# intact. A closed output pipe ends nothing, and a fontconfig file that never ends (pango's own
# start-up would read it) holds nothing up.
set -euo pipefail
sudsy=$1
dir=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$dir"' EXIT
for i in $(seq 200); do echo "wait 3600000"; done >"$dir/long.qa"
for signal in TERM INT HUP; do
  rm -rf "$dir/data" "$dir/trace.log"
  "$sudsy" --headless --data-dir "$dir/data" --documents-dir "$dir/docs" --home-dir "$dir/home" \
    --lang de-DE --trace "$dir/trace.log" --script "$dir/long.qa" 2>"$dir/stderr" &
  pid=$!
  # Signalled once the game has started (its language is stored) and is deep in the script.
  for _ in $(seq 100); do
    [ -s "$dir/data/records/localization.json" ] && break
    sleep 0.05
  done
  sleep 0.3
  kill -s "$signal" "$pid"
  start=$(date +%s%N)
  status=0
  wait "$pid" || status=$?
  pid=
  elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
  want=$(( 128 + $(kill -l "$signal") ))
  if [ "$status" -ne "$want" ]; then
    echo "SIG$signal: exit status $status, expected $want"; cat "$dir/stderr"; exit 1
  fi
  if [ "$elapsed_ms" -gt 2500 ]; then
    echo "SIG$signal: took $elapsed_ms ms to end, more than the 2500 allowed"; exit 1
  fi
  grep -qx "signal: SIG$signal, ending the game" "$dir/trace.log" || {
    echo "SIG$signal: no trace line"; tail -n 5 "$dir/trace.log"; exit 1; }
  grep -q "the game has quit before this line" "$dir/stderr" || {
    echo "SIG$signal: the script was not cut short"; cat "$dir/stderr"; exit 1; }
  [ "$(cat "$dir/data/records/localization.json")" = '{"loc":"DE"}' ] || {
    echo "SIG$signal: the language record is damaged"; cat "$dir/data/records/localization.json"; exit 1; }
  echo "SIG$signal: ended in $elapsed_ms ms with status $status"
done

# The trace goes to a pipe that closes after 10 bytes, and stderr to one that is closed already.
printf 'frames 30\n' >"$dir/short.qa"
set +e
"$sudsy" --headless --data-dir "$dir/pipe" --trace - --script "$dir/short.qa" 2> >(true) | head -c 10 >/dev/null
status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 0 ] || { echo "with its output pipes closed: exit status $status, expected 0"; exit 1; }
echo "closed pipes: exit status 0"

status=0
FONTCONFIG_FILE=/dev/zero timeout 60 "$sudsy" --headless --data-dir "$dir/fc" --script "$dir/short.qa" >/dev/null 2>&1 || status=$?
[ "$status" -eq 0 ] || { echo "FONTCONFIG_FILE=/dev/zero: exit status $status, expected 0 (124: it hung)"; exit 1; }
echo "FONTCONFIG_FILE=/dev/zero: exit status 0"
