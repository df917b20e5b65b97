#!/usr/bin/env bash
# Makes the Debian package, checks its desktop entry and AppStream metainfo, unpacks it into a
# temporary root and runs the installed program headless with a QA script from there: with a
# home that cannot be created, and with one that cannot be written.
#   run-package.sh BUILD_DIR QA_SCRIPT
set -euo pipefail
build=$1
script=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$dir/out" >"$dir/cpack.log" 2>&1 || {
  cat "$dir/cpack.log"
  exit 1
}
deb=$(ls "$dir"/out/sudsy_*.deb)
root=$dir/root
dpkg-deb -x "$deb" "$root"

for f in usr/games/sudsy usr/share/games/sudsy/symbols usr/share/games/sudsy/lang usr/share/games/sudsy/sounds \
  usr/share/applications/app.sudsy.sudsy.desktop usr/share/metainfo/app.sudsy.sudsy.metainfo.xml \
  usr/share/icons/hicolor/48x48/apps/app.sudsy.sudsy.png usr/share/icons/hicolor/128x128/apps/app.sudsy.sudsy.png \
  usr/share/icons/hicolor/scalable/apps/app.sudsy.sudsy.svg usr/share/man/man6/sudsy.6.gz usr/share/doc/sudsy/copyright \
  usr/share/doc/sudsy/changelog.gz; do
  [ -e "$root/$f" ] || { echo "the package lacks /$f"; exit 1; }
done
desktop-file-validate "$root/usr/share/applications/app.sudsy.sudsy.desktop"
"$(dirname "$0")/../../packaging/validate-metainfo.sh" "$root/usr/share/metainfo/app.sudsy.sudsy.metainfo.xml" \
  >"$dir/appstream.log" 2>&1 || {
  cat "$dir/appstream.log"
  exit 1
}
# The store's screenshots are the ones in the repository, and each has a caption in every language.
for shot in $(grep -o 'store-[a-z0-9]*\.png' "$root/usr/share/metainfo/app.sudsy.sudsy.metainfo.xml"); do
  [ -f "$(dirname "$0")/../../docs/screenshots/$shot" ] || { echo "the metainfo names $shot, which docs/screenshots lacks"; exit 1; }
done
langs=$(grep -c '<lang>' "$root/usr/share/metainfo/app.sudsy.sudsy.metainfo.xml")
captions=$(grep -c '<caption' "$root/usr/share/metainfo/app.sudsy.sudsy.metainfo.xml")
shots=$(grep -c '<screenshot[ >]' "$root/usr/share/metainfo/app.sudsy.sudsy.metainfo.xml")
[ "$shots" -ge 3 ] && [ "$captions" -eq $((shots * langs)) ] || {
  echo "$shots screenshots with $captions captions in $langs languages"
  exit 1
}
# The desktop entry says the window's class, which the program sets.
grep -qx 'StartupWMClass=app.sudsy.sudsy' "$root/usr/share/applications/app.sudsy.sudsy.desktop"
grep -q 'app.sudsy.sudsy' "$root/usr/games/sudsy" || { echo "the program does not name its window class"; exit 1; }

touch "$dir/not-a-directory"
for home in "$dir/not-a-directory/home" /proc; do
  trace=$dir/trace.log
  # No XDG variables: the storage places all fall below the home.
  env -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_DOCUMENTS_DIR HOME="$home" \
    "$root/usr/games/sudsy" --headless --trace "$trace" --script "$script" || {
    status=$?
    echo "the installed program failed its script with HOME=$home"
    tail -n 20 "$trace" || true
    exit $status
  }
  grep -q "the game's records are not kept" "$trace" || { echo "HOME=$home: the lost records are not traced"; exit 1; }
  if grep -q "font directories had no valid cache" "$trace"; then
    echo "HOME=$home: the system's font caches were not used"
    exit 1
  fi
done

# Without --trace, the installed program keeps its trace in the state home, not on stderr (which a
# desktop launch sends to the system journal).
state=$dir/state
mkdir -p "$dir/home"
env -u XDG_DATA_HOME -u XDG_CACHE_HOME XDG_STATE_HOME="$state" HOME="$dir/home" \
  "$root/usr/games/sudsy" --headless --script "$script" 2>"$dir/stderr.log" || {
  echo "the installed program failed its script with its trace in the state home"
  exit 1
}
[ -s "$state/sudsy/trace.log" ] || { echo "the installed program kept no trace in \$XDG_STATE_HOME/sudsy/trace.log"; exit 1; }
if grep -q "^storage: " "$dir/stderr.log"; then
  echo "the installed program traced to stderr without --trace"
  exit 1
fi
