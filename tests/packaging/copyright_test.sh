#!/bin/sh
# The package's copyright file must say where every asset comes from: each file
# the game installs from content/ has to match a Files: paragraph of its own, not
# only the catch-all "Files: *" of the code. A font, a piece of music or a model
# from elsewhere gets a paragraph with its licence before it ships.
#   copyright_test.sh SOURCE_DIR
set -eu
src=$1
copyright=$src/packaging/copyright
fail() { echo "FAIL: $*"; exit 1; }
[ -f "$copyright" ] || fail "no $copyright"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "packaging/copyright does not start with the machine-readable format's Format: line"

# The patterns of every Files: field (continuation lines included), one a line.
patterns=$(awk '
  /^Files:/ { files = 1; sub(/^Files:[ \t]*/, ""); print; next }
  files && /^[ \t]/ { print; next }
  { files = 0 }' "$copyright" | tr -s ' \t' '\n\n' | grep -v '^$' | grep -vx '\*') || true
[ -n "$patterns" ] || fail "packaging/copyright has no Files: paragraph for the assets"

set -f  # the patterns are matched below, never expanded against this folder
missing=""
cd "$src"
for f in $(find content -type f ! -name '*.py' | sort); do
  found=no
  for p in $patterns; do
    # In a case pattern, as in the copyright format, * also matches "/".
    case $f in $p) found=yes; break ;; esac
  done
  [ $found = yes ] || missing="$missing $f"
done
[ -z "$missing" ] || fail "no Files: paragraph in packaging/copyright says where these come from:$missing"
echo "ok: every installed asset has its paragraph"
