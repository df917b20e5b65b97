#!/usr/bin/env bash
# --service with plain HTTP off the loopback: exit status 2 and a message, nothing started.
set -uo pipefail
sudsy=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
echo "wait 10" >"$dir/s.qa"
for url in "http://promo.example/" "http://127.0.0.1.promo.example/" "ftp://127.0.0.1/"; do
  err=$("$sudsy" --headless --script "$dir/s.qa" --data-dir "$dir/data" --service "$url" 2>&1 >/dev/null)
  status=$?
  if [ $status -ne 2 ] || ! grep -q -- "^sudsy: --service: the service address must" <<<"$err"; then
    echo "$url: status $status, \"$err\""
    exit 1
  fi
done
"$sudsy" --headless --script "$dir/s.qa" --data-dir "$dir/data" --service "http://127.0.0.1:9/" --trace "$dir/t" || {
  echo "a loopback address was refused"
  exit 1
}
