#!/usr/bin/env bash
# Early exits at every stage of start-up and of a game, each RUNS times (default 3) over storage
# whose more-games cache is filled, so that cached icons are still decoding when the game ends:
# every run ends with its own exit status, never a signal, and (in a sanitizer build) with no
# report and no failed posted completion.
#   run-teardown.sh SUDSY [RUNS] [CASE...]
# The demo service is the one beside SUDSY, or $SUDSY_DEMO_SERVICE (a sanitizer build of the game
# is tested against a plain service).
set -uo pipefail
sudsy=$(realpath "$1")
service=${SUDSY_DEMO_SERVICE:-$(dirname "$sudsy")/sudsy-demo-service}
runs=${2:-3}
shift $(( $# >= 2 ? 2 : $# ))
only=("$@")
dir=$(mktemp -d)
demo_pid=
# start_demo_service [FAULT SLOW_MS]: the demo service on a free port; sets demo_url.
start_demo_service() {
  rm -f "$dir/port"
  "$service" --port-file "$dir/port" --log /dev/null ${1:+--fault "$1" --slow-ms "$2"} >/dev/null 2>"$dir/service.err" &
  demo_pid=$!
  for _ in $(seq 200); do [ -s "$dir/port" ] && break; sleep 0.02; done
  [ -s "$dir/port" ] || { echo "the demo service did not start"; return 1; }
  demo_url="http://127.0.0.1:$(cat "$dir/port")/"
}
# The service must end cleanly too (a sanitizer build of it reports its own races).
service_failures=0
stop_demo_service() {
  [ -n "$demo_pid" ] || return 0
  # A service that already ended was reaped, and its number may now be another process's (a
  # game of a run beside this one): only a child of this script is stopped.
  local early=
  if [ "$(awk '{print $4}' "/proc/$demo_pid/stat" 2>/dev/null)" = "$$" ]; then
    kill "$demo_pid" 2>/dev/null
  else
    early=1
  fi
  local status=0
  wait "$demo_pid" 2>/dev/null || status=$?
  demo_pid=
  [ -n "$early" ] && echo "the demo service ended before it was stopped, with status $status"
  if [ -n "$early" ] || [ "$status" -ne 0 ] || grep -q "Sanitizer" "$dir/service.err"; then
    service_failures=$((service_failures + 1))
    if [ "$service_failures" -le 2 ]; then
      echo "the demo service ended with status $status:"
      grep -m 12 -E "Sanitizer|#[0-9] " "$dir/service.err" | sed 's/^/    /'
    fi
  fi
}
cleanup() {
  stop_demo_service
  rm -rf "$dir"
}
trap cleanup EXIT
export HOME=$dir/home XDG_DATA_HOME=$dir/xdg-data XDG_CACHE_HOME=$dir/xdg-cache XDG_CONFIG_HOME=$dir/xdg-config
mkdir -p "$HOME"
storage=(--data-dir "$dir/s" --documents-dir "$dir/s" --home-dir "$dir/s")

# The cache: one start that opens the more-games panel against the demo service.
start_demo_service || exit 1
printf 'sync\nwait 6000\nsync\nclick moregamesbtn\nframes 90\nsync\nframes 60\nsync\n' >"$dir/fill.qa"
timeout 300 "$sudsy" --headless --service "$demo_url" "${storage[@]}" --script "$dir/fill.qa" >/dev/null 2>"$dir/fill.err" || {
  echo "filling the cache failed:"; cat "$dir/fill.err"; exit 1; }
stop_demo_service
icons=$(find "$dir" -name 'ico.ibm' | wc -l)
[ "$icons" -gt 0 ] || { echo "the cache holds no icons"; exit 1; }

fail='expect-visible nosuchthing'
panel="wait 6000\nsync\nclick moregamesbtn"
pick="wait 7500\nmove 235 728\nframes 3\nclick textmc11.langBox.mcComboBox.selectPopUp.flag_es_ar"
# name | exit status | demo service fault (- for none: the address refuses) | script (- for a folder)
# | what the language record then holds (blank: not checked)
cases=(
  "missing-script|2|-|"
  "script-is-a-folder|2|-|-"
  "first-line-fails|1|-|nosuchcommand"
  "after-the-first-frame|1|-|frames 1\n$fail"
  "during-the-preloader|1|-|wait 1500\n$fail"
  "icons-decoding|1|-|$panel\nframes 1\n$fail"
  "requests-in-flight|1|hold|wait 200\n$fail"
  "panel-requests-in-flight|1|slow|$panel\nframes 2\n$fail"
  "answer-during-teardown|1|slow|$panel\n$fail"
  "language-save-pending|1|-|$pick\n$fail|\"ES-AR\""
)
failures=0 total=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name want fault text stored <<<"$entry"
  if [ ${#only[@]} -gt 0 ] && ! printf '%s\n' "${only[@]}" | grep -qx "$name"; then continue; fi
  script=$dir/case.qa
  case "$text" in
    "") script=$dir/no-such-script.qa ;;
    -) script=$dir ;;
    *) printf "$text\n" >"$script" ;;
  esac
  bad=0
  for i in $(seq "$runs"); do
    url="http://127.0.0.1:9/"
    if [ "$fault" != - ]; then
      # Answers come after 0 to 390 ms of wall time, before, during and after the game's end.
      start_demo_service "$fault" $(( (i * 37) % 400 )) || exit 1
      url=$demo_url
    fi
    status=0
    [ -z "$stored" ] || rm -f "$dir/s/records/localization.json"
    started=$SECONDS
    timeout 120 "$sudsy" --headless --service "$url" "${storage[@]}" --script "$script" >/dev/null 2>"$dir/err" || status=$?
    took=$((SECONDS - started))
    stop_demo_service
    total=$((total + 1))
    record_ok=1
    if [ -n "$stored" ] && ! grep -qF "$stored" "$dir/s/records/localization.json" 2>/dev/null; then
      record_ok=0
      echo "$name, run $i: the language record holds $(cat "$dir/s/records/localization.json" 2>/dev/null), not $stored"
    fi
    if [ "$status" -ne "$want" ] || [ "$record_ok" -eq 0 ] ||
      grep -qE "Sanitizer|runtime error:|Error in posted completion" "$dir/err"; then
      bad=$((bad + 1))
      if [ "$bad" -le 2 ]; then
        echo "$name, run $i: exit status $status (expected $want) after $took s"
        grep -m 12 -E "Sanitizer|runtime error|#[0-9] |Error in|free|sudsy:" "$dir/err" | sed 's/^/    /'
        # Where it was when it ended (a run the timeout ended shows where it waited).
        echo "    the last lines of its output:"
        tail -n 8 "$dir/err" | sed 's/^/      /'
      fi
    fi
  done
  echo "$name: $runs runs, $bad ended wrong"
  failures=$((failures + bad))
done
stop_demo_service
echo "teardown: $total early exits with $icons cached icons, $failures ended wrong; the demo service ended wrong $service_failures times"
[ "$failures" -eq 0 ] && [ "$service_failures" -eq 0 ]
