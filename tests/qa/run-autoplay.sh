#!/usr/bin/env bash
# The bot plays the whole game headless in fresh storage; it must reach the end page and exit 0.
# The cross-promotion service address refuses connections, so no answer changes the run.
set -euo pipefail
sudsy=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$sudsy" --headless --autoplay --data-dir "$dir/data" --documents-dir "$dir/docs" --home-dir "$dir/home" \
  --lang en-US --service http://127.0.0.1:9/ --trace "$dir/trace.log")
echo "$out"
grep -qx "autoplay: endpage" <<<"$out"
