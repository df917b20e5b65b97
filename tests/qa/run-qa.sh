#!/usr/bin/env bash
# Runs one QA script headless in fresh storage. A "# lang: CODE" line in the script sets the
# device language (default en-US); "# platform: NAME" the platform.
set -euo pipefail
sudsy=$1
script=$2
lang=$(sed -n 's/^# *lang: *\([A-Za-z_-]*\).*/\1/p' "$script" | head -n 1)
platform=$(sed -n 's/^# *platform: *\([a-z]*\).*/\1/p' "$script" | head -n 1)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/data" "$dir/docs" "$dir/home"
cd "$dir"
"$sudsy" --headless --data-dir "$dir/data" --documents-dir "$dir/docs" --home-dir "$dir/home" \
  --lang "${lang:-en-US}" --platform "${platform:-desktop}" --trace "$dir/trace.log" --script "$script" || {
  status=$?
  echo "--- last trace lines ---"
  tail -n 20 "$dir/trace.log" || true
  exit $status
}
