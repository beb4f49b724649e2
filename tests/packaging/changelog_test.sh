#!/bin/sh
# cmake/Changelog.cmake, which writes the package's changelog from NEWS.md: the
# entries in Debian's format with the right day of the week (checked against
# `date -R`), the items wrapped within 80 columns with CMake's list characters
# (; [ ] \) kept, and a clear error for release notes it cannot use.
#   changelog_test.sh SOURCE_DIR
set -eu
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# write NEWS METAINFO VERSION: runs the script, the changelog in $tmp/changelog, its messages in $tmp/err.
write() {
  rm -f "$tmp/changelog"
  cmake -DNEWS="$1" -DMETAINFO="$2" -DVERSION="$3" -DPACKAGE=sandcrest \
        "-DMAINTAINER=The Sandcrest developers <developers@sandcrest.example>" \
        -DOUT="$tmp/changelog" -P "$src/cmake/Changelog.cmake" 2>"$tmp/err"
}

# Dates around leap days, year and century turns, a day of each weekday.
dates="2026-12-24 2027-01-04 2026-02-01 2000-02-29 2000-03-01 1999-12-31 2100-03-01 2024-02-29 2023-11-05 2025-06-10 2030-09-18"
{
  echo "# Release notes"
  echo
  echo "Some introduction, in any form."
  for d in $dates; do
    echo
    echo "## 1.0.$(echo "$d" | tr -d -) ($d)"
    echo
    echo "- a change"
  done
} > "$tmp/dates.md"
newest=1.0.$(echo "$dates" | cut -d' ' -f1 | tr -d -)
echo "<release version=\"$newest\" date=\"2026-12-24\">" > "$tmp/meta.xml"
write "$tmp/dates.md" "$tmp/meta.xml" "$newest" || fail "dates: $(cat "$tmp/err")"
for d in $dates; do
  want=" -- The Sandcrest developers <developers@sandcrest.example>  $(LC_ALL=C date -R -u -d "$d")"
  grep -qxF "$want" "$tmp/changelog" || fail "$d: no line \"$want\" in: $(grep '^ -- ' "$tmp/changelog")"
done
[ "$(grep -c '^sandcrest (1\.0\.[0-9]*) stable; urgency=medium$' "$tmp/changelog")" -eq 11 ] ||
  fail "not one entry a release: $(cat "$tmp/changelog")"

# One release, its items with list characters, markup and a long line.
cat > "$tmp/items.md" <<'NEWS'
## 2.1.0 (2027-01-04)

- Saves survive a crash; the menu [Play] button is bigger, C:\path stays\;
  and `sandcrest play` works.
- A very long item that goes on and on about the many levels, vehicles, gates, ponds and dunes of the game.
-   Spaces   collapse.
NEWS
echo '<release version="2.1.0" date="2027-01-04"/>' > "$tmp/meta.xml"
write "$tmp/items.md" "$tmp/meta.xml" 2.1.0 || fail "items: $(cat "$tmp/err")"
cat > "$tmp/want" <<'WANT'
sandcrest (2.1.0) stable; urgency=medium

  * Saves survive a crash; the menu [Play] button is bigger, C:\path stays\;
    and sandcrest play works.
  * A very long item that goes on and on about the many levels, vehicles,
    gates, ponds and dunes of the game.
  * Spaces collapse.

 -- The Sandcrest developers <developers@sandcrest.example>  Mon, 04 Jan 2027 00:00:00 +0000
WANT
diff -u "$tmp/want" "$tmp/changelog" || fail "the items are not written as above"

# Release notes it refuses, each with the reason it gives.
refuse() {  # NAME VERSION REASON, the notes on stdin
  cat > "$tmp/bad.md"
  if write "$tmp/bad.md" "$tmp/meta.xml" "$2"; then fail "$1: wrote a changelog: $(cat "$tmp/changelog")"; fi
  tr '\n' ' ' < "$tmp/err" | tr -s ' ' | grep -qF "$3" || fail "$1: does not say \"$3\": $(cat "$tmp/err")"
  [ ! -e "$tmp/changelog" ] || fail "$1: left a changelog behind"
}
printf '## 2.0.0 (2027-01-04)\n\n- older notes\n' | refuse "stale notes" 2.1.0 "the newest release is 2.0.0, the project's version is 2.1.0"
printf '## 2.1.0 (2027-01-05)\n\n- wrong day\n' | refuse "date unlike the AppStream file" 2.1.0 "lists no release 2.1.0 dated 2027-01-05"
printf '# Notes\n\nnone yet\n' | refuse "no release" 2.1.0 "no release"
printf '## 2.1.0 (2027-01-04)\n\n* a star item\n' | refuse "not a list item" 2.1.0 "bad.md:3: neither"
printf '## 2.1.0 (2027-13-04)\n\n- x\n' | refuse "no such month" 2.1.0 "no such date: 2027-13-04"
printf '## 2.1.0 (2027-01-04)\n\n' | refuse "no change" 2.1.0 "release 2.1.0 lists no change"

# The project's own notes make the project's version.
version=$(sed -n 's/^project(Sandcrest VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
write "$src/NEWS.md" "$src/packaging/org.sandcrest.Sandcrest.metainfo.xml" "$version" || fail "NEWS.md: $(cat "$tmp/err")"
head -n 1 "$tmp/changelog" | grep -qx "sandcrest ($version) stable; urgency=medium" || fail "NEWS.md: $(head -n 1 "$tmp/changelog")"
echo "ok: changelog"
