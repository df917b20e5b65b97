#!/usr/bin/env bash
# Every path that a full game with the detours writes, as a new user with no XDG variables set
# whose user-dirs.dirs names ~/Dokumente, against the demo service (so the more-games cache
# fills): it must lie below $XDG_DATA_HOME/sudsy, $XDG_DATA_HOME/lumivex or $XDG_CACHE_HOME/sudsy.
# The lists that an older version left in ~/Dokumente and ~ are carried over and left as they
# were, and no ~/Documents appears. Lists the paths written; under strace (when installed) also
# every file opened for writing, created, renamed or removed anywhere (the GL driver's shader
# cache aside).
#   run-paths.sh SUDSY
set -euo pipefail
sudsy=$(realpath "$1")
dir=$(mktemp -d)
. "$(dirname "$0")/demo-service.sh"
trap 'stop_demo_service; [ -n "${KEEP:-}" ] || rm -rf "$dir"' EXIT
home=$dir/home
mkdir -p "$home/.config" "$home/Dokumente/lumivexinstalledList" "$home/lumivexinstalledList" "$dir/tmp" "$dir/cwd"
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\nXDG_DOCUMENTS_DIR="$HOME/Dokumente"\n' >"$home/.config/user-dirs.dirs"
# Keys of two other games of the maker, as version 0.1 wrote them.
printf '\x00\x20aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa' >"$home/Dokumente/lumivexinstalledList/installedGames.str"
printf '\x00\x20bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb' >"$home/lumivexinstalledList/installedGames.str"
old_files() { (cd "$home" && find .config Dokumente lumivexinstalledList -exec ls -ld --time-style=full-iso {} + -type f -exec sha256sum {} + | sort); }
before=$(old_files)
start_demo_service "$sudsy" "$dir"

tracer=()
if command -v strace >/dev/null; then
  # -y: descriptors as the paths they name, so a file made relative to a folder's descriptor
  # (openat, renameat) is seen at its full path.
  tracer=(strace -f -qq -y -o "$dir/syscalls" -e trace=open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2,unlink,unlinkat,rmdir,link,linkat,symlink,symlinkat,truncate,chmod,fchmodat)
fi
(cd "$dir/cwd" && env -i PATH="$PATH" HOME="$home" TMPDIR="$dir/tmp" LANG=C.UTF-8 "${tracer[@]}" \
  "$sudsy" --headless --autoplay --autoplay-detours --service "$demo_url" \
  --privacy-url "${demo_url}privacy-policy.html" --trace "$dir/trace.log" >"$dir/out") || {
  echo "the game failed"; tail -n 20 "$dir/out" "$dir/trace.log"; exit 1
}
grep -qx "autoplay: endpage" "$dir/out"
for detour in privacyPolicy leaveui moreGamesApp; do
  grep -q "^autoplay: detour: stage\.$detour" "$dir/out" || { echo "the $detour detour was not taken"; cat "$dir/out"; exit 1; }
done

fail=0
# Mesa keeps its shader cache, shared by every GL program of the user, below the home that the
# password database names (not $HOME): the driver's, in the user's XDG cache.
pwhome=$(getent passwd "$(id -u)" | cut -d: -f6)
allowed() {
  case $1 in
    "$home"/.cache/mesa_shader_cache* | "$pwhome"/.cache/mesa_shader_cache*) return 0 ;;
    "$home"/.local/share/sudsy/* | "$home"/.local/share/lumivex/* | "$home"/.cache/sudsy/* | "$dir/trace.log") return 0 ;;
    "$home"/.local | "$home"/.local/share | "$home"/.local/share/sudsy | "$home"/.local/share/lumivex | "$home"/.cache | "$home"/.cache/sudsy) return 0 ;;
  esac
  return 1
}
echo "paths written below the home:"
while IFS= read -r path; do
  echo "  ~/${path#"$home"/}"
  allowed "$path" || { echo "    ^ outside the XDG places"; fail=1; }
done < <(find "$home" -mindepth 1 \( -path "$home/.config" -o -path "$home/Dokumente" -o -path "$home/lumivexinstalledList" \) -prune -o -print | sort)
[ -e "$home/Documents" ] && { echo "~/Documents was created"; fail=1; }
after=$(old_files)
[ "$before" = "$after" ] || { echo "the files already in the home changed:"; diff <(echo "$before") <(echo "$after"); fail=1; }
left=$(find "$dir/tmp" "$dir/cwd" -mindepth 1)
[ -z "$left" ] || { echo "files left in TMPDIR or the working directory:"; echo "$left"; fail=1; }

# Both older lists were carried over and reach the service with this game's key.
for f in .local/share/lumivex/shared/lumivexinstalledList/installedGames.str .local/share/lumivex/lumivexinstalledList/installedGames.str; do
  for key in aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb; do
    grep -q "$key" "$home/$f" || { echo "~/$f lacks the older key $key"; fail=1; }
  done
done

if [ ${#tracer[@]} -gt 0 ]; then
  # Successful calls that write: opened for writing or creating, made, renamed, removed.
  written=$(grep -v ' = -1 ' "$dir/syscalls" | grep -E 'O_WRONLY|O_RDWR|O_CREAT|^[0-9]+ +(creat|mkdir|mkdirat|rename|renameat2?|unlink|unlinkat|rmdir|link|linkat|symlink|symlinkat|truncate|chmod|fchmodat)\(' |
    perl -ne 'while (/(?:\d+<([^>]*)>, )?"([^"]*)"/g) { print((defined $1 && substr($2, 0, 1) ne "/") ? "$1/$2\n" : "$2\n") }' | sort -u)
  echo "files written anywhere (strace): $(wc -l <<<"$written")"
  while IFS= read -r path; do
    [ -n "$path" ] || continue
    case $path in /dev/*) continue ;; esac
    allowed "$path" || { echo "  written outside the XDG places: $path"; fail=1; }
  done <<<"$written"
else
  echo "strace is not installed: writes outside the home are not looked for"
fi
exit $fail
