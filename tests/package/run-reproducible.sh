#!/usr/bin/env bash
# Two builds of the same source give the same package, byte for byte: each in a fresh tree at
# its own path, at its own time, compiled anew (no compiler cache), packed with the time stamps
# of the last commit. On a difference, names the files that differ.
#   run-reproducible.sh SOURCE_DIR [JOBS]
set -euo pipefail
src=$(realpath "$1")
jobs=${2:-6}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export CCACHE_DISABLE=1
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER SOURCE_DATE_EPOCH
for n in one two-at-another-path; do
  started=$(date +%s)
  cmake -S "$src" -B "$dir/$n" -G Ninja -DSUDSY_TESTS=OFF >"$dir/$n.log" 2>&1 &&
    ninja -C "$dir/$n" -j "$jobs" >>"$dir/$n.log" 2>&1 &&
    (cd "$dir/$n" && cpack -G DEB -B "$dir/$n/out" >>"$dir/$n.log" 2>&1) || {
    tail -n 30 "$dir/$n.log"
    exit 1
  }
  echo "build $n: $(( $(date +%s) - started )) s"
  sleep 1  # a second apart, so that any clock in the output shows
done
status=0
for one in "$dir"/one/out/*.deb "$dir"/one/out/*.ddeb; do
  name=$(basename "$one")
  two=$dir/two-at-another-path/out/$name
  if [ ! -f "$two" ]; then
    echo "$name: only in the first build"
    status=1
  elif cmp -s "$one" "$two"; then
    echo "$name: identical ($(stat -c %s "$one") bytes, sha256 $(sha256sum "$one" | cut -c1-16))"
  else
    echo "$name: DIFFERS"
    mkdir -p "$dir/x1" "$dir/x2"
    dpkg-deb -R "$one" "$dir/x1/$name"
    dpkg-deb -R "$two" "$dir/x2/$name"
    diff -rq "$dir/x1/$name" "$dir/x2/$name" || true
    status=1
  fi
done
[ -n "$(ls "$dir"/one/out/*.ddeb 2>/dev/null)" ] || { echo "no debug symbols package"; status=1; }
exit $status
