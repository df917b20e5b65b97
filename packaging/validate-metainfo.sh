#!/usr/bin/env bash
# Validates the metainfo as the software centres read it: appstreamcli --pedantic on the file,
# appstream-util validate-strict on the same file less <developer>, <branding> and <supports>,
# which its version in Debian 12 (0.8.2) predates and calls unknown tags.
#   validate-metainfo.sh FILE
set -euo pipefail
file=$1
appstreamcli validate --no-net --pedantic "$file"
older=$(mktemp --suffix=.metainfo.xml)
trap 'rm -f "$older"' EXIT
sed -e '/<developer[ >]/,/<\/developer>/d' -e '/<branding>/,/<\/branding>/d' -e '/<supports>/,/<\/supports>/d' "$file" >"$older"
appstream-util validate-strict --nonet "$older"
