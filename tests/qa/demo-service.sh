# Sourced by the QA runners: start_demo_service SUDSY DIR [ARGS...] starts the sudsy-demo-service
# built beside the program SUDSY on a free loopback port, logging its requests to
# DIR/requests.jsonl, with ARGS added (say, its hostile modes), and sets demo_pid and demo_url
# (ending in /). stop_demo_service ends it.
demo_pid=
demo_url=
start_demo_service() {
  "$(dirname "$1")/sudsy-demo-service" --port-file "$2/port" --log "$2/requests.jsonl" "${@:3}" >/dev/null &
  demo_pid=$!
  for _ in $(seq 200); do
    [ -s "$2/port" ] && break
    sleep 0.02
  done
  [ -s "$2/port" ] || { echo "the demo service did not start"; return 1; }
  demo_url="http://127.0.0.1:$(cat "$2/port")/"
}
stop_demo_service() {
  if [ -n "$demo_pid" ]; then
    kill "$demo_pid" 2>/dev/null || true
    wait "$demo_pid" 2>/dev/null || true
    demo_pid=
  fi
}
