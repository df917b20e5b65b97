#!/usr/bin/env bash
# Runs one QA script headless in fresh storage. Lines of the script set up the run:
#   "# lang: CODE"          the device language (default en-US)
#   "# platform: NAME"      the platform
#   "# service: demo"       the cross-promotion service is sudsy-demo-service on a free loopback
#                           port; without it the service address refuses every connection, so no
#                           answer can arrive at a time that differs between runs; the privacy
#                           window downloads the policy page from the same address
#   "# ads: BACKEND"        the ads SDK, as --ads (default none)
#   "# interstitial-network: BACKEND"  the second network's SDK, as --interstitial-network
#   "# window: WxH"         lay the game out for a screen of W x H pixels (default the stage's)
#   "# expect-trace: TEXT"  the debug trace must hold TEXT (any number of these)
set -euo pipefail
sudsy=$(realpath "$1")
script=$2
lang=$(sed -n 's/^# *lang: *\([A-Za-z_-]*\).*/\1/p' "$script" | head -n 1)
platform=$(sed -n 's/^# *platform: *\([a-z]*\).*/\1/p' "$script" | head -n 1)
service=$(sed -n 's/^# *service: *\([a-z]*\).*/\1/p' "$script" | head -n 1)
ads=$(sed -n 's/^# *ads: *\([a-z:]*\).*/\1/p' "$script" | head -n 1)
network=$(sed -n 's/^# *interstitial-network: *\([a-z:]*\).*/\1/p' "$script" | head -n 1)
window=$(sed -n 's/^# *window: *\([0-9]*x[0-9]*\).*/\1/p' "$script" | head -n 1)
adArgs=(--ads "${ads:-none}")
if [ -n "$window" ]; then adArgs+=(--window "$window"); fi
if [ -n "$network" ]; then adArgs+=(--interstitial-network "$network"); fi
dir=$(mktemp -d)
. "$(dirname "$0")/demo-service.sh"
cleanup() {
  stop_demo_service
  rm -rf "$dir"
}
trap cleanup EXIT
mkdir -p "$dir/data" "$dir/docs" "$dir/home"
url="http://127.0.0.1:9/"
if [ "$service" = demo ]; then
  start_demo_service "$sudsy" "$dir" || exit 1
  url=$demo_url
fi
script=$(realpath "$script")
cd "$dir"
"$sudsy" --headless --data-dir "$dir/data" --documents-dir "$dir/docs" --home-dir "$dir/home" \
  --lang "${lang:-en-US}" --platform "${platform:-desktop}" --service "$url" "${adArgs[@]}" \
  --privacy-url "${url}privacy-policy.html" --trace "$dir/trace.log" --script "$script" || {
  status=$?
  echo "--- last trace lines ---"
  tail -n 20 "$dir/trace.log" || true
  exit $status
}
while IFS= read -r text; do
  grep -qF -- "$text" "$dir/trace.log" || {
    echo "the trace does not hold: $text"
    echo "--- last trace lines ---"
    tail -n 20 "$dir/trace.log"
    exit 1
  }
done < <(sed -n 's/^# *expect-trace: *//p' "$script")
