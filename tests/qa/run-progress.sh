#!/usr/bin/env bash
# The progress kept across launches: a first launch finishes levels 1 and 2, the next one over
# the same storage finds level 3 open; a damaged record opens level 1 alone and is traced.
set -euo pipefail
sudsy=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/data" "$dir/docs" "$dir/home"
launch() {
  (cd "$dir" && "$sudsy" --headless --data-dir "$dir/data" --documents-dir "$dir/docs" --home-dir "$dir/home" \
    --lang en-US --service "http://127.0.0.1:9/" --privacy-url "http://127.0.0.1:9/privacy-policy.html" \
    --trace "$dir/trace-$1.log" --script "$here/progress/$1.qa") >"$dir/out-$1.log" 2>&1 || {
    echo "$1 failed:"
    cat "$dir/out-$1.log"
    tail -n 20 "$dir/trace-$1.log"
    exit 1
  }
}
launch first-launch
grep -q '"finished": *2' "$dir/data/records/progress.json" || {
  echo "after the first launch the record holds: $(cat "$dir/data/records/progress.json" 2>&1)"
  exit 1
}
launch second-launch
printf '{"finished":"two"}' >"$dir/data/records/progress.json"
launch damaged
grep -q '\[progress\] the kept progress is damaged' "$dir/trace-damaged.log" || {
  echo "the damaged record was not traced"
  exit 1
}
echo "progress kept across launches; a damaged record opens level 1 alone"
