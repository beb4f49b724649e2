#!/bin/sh
# The game as a player installs it: `install` puts it under a temporary prefix
# with `cmake --install` (the binary in bin/); `deb` makes the Debian package with
# cpack and unpacks it with `dpkg-deb -x` (the binary in games/, where Debian keeps
# games). Either way the binary then runs from another folder, found on PATH, and
# must play from the content installed beside it; the desktop entry starts it.
#   installed_game_test.sh install|deb BUILD_DIR VERSION
set -eu
mode=$1 build=$2 version=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

case $mode in
  install)
    cmake --install "$build" --prefix "$tmp/root/usr" >/dev/null
    bindir=bin other=games exec="sandcrest play" ;;
  deb)
    (cd "$build" && cpack -G DEB -B "$tmp/pkg" >/dev/null) || fail "cpack could not make the package"
    deb=$(ls "$tmp"/pkg/sandcrest_"$version"_*.deb) || fail "no package sandcrest_${version}_*.deb"
    info=$(dpkg-deb -f "$deb" Package Version Maintainer Description Depends Section)
    echo "$info" | grep -q "^Maintainer: .*<.*@.*>" || fail "no maintainer: $info"
    echo "$info" | grep -q "^Description: off-road driving game" || fail "no description: $info"
    echo "$info" | grep -q "^ Sandcrest is a single-player" || fail "no long description: $info"
    # the shared libraries' packages were worked out
    for lib in libsdl2-2.0-0 libbullet libsqlite3-0 libc6; do
      echo "$info" | grep "^Depends:" | grep -q "$lib" || fail "Depends misses $lib: $info"
    done
    dpkg-deb -x "$deb" "$tmp/root"
    bindir=games other=bin exec="/usr/games/sandcrest play" ;;
  *) fail "mode install or deb, not $mode" ;;
esac

usr=$tmp/root/usr
for f in $bindir/sandcrest share/sandcrest/scenes/build.json share/sandcrest/scenarios/demo.scn \
         share/applications/org.sandcrest.Sandcrest.desktop share/metainfo/org.sandcrest.Sandcrest.metainfo.xml \
         share/icons/hicolor/48x48/apps/org.sandcrest.Sandcrest.png \
         share/icons/hicolor/128x128/apps/org.sandcrest.Sandcrest.png \
         share/icons/hicolor/256x256/apps/org.sandcrest.Sandcrest.png share/man/man6/sandcrest.6.gz \
         share/doc/sandcrest/copyright share/doc/sandcrest/changelog.gz; do
  [ -f "$usr/$f" ] || fail "$f is not installed"
done
[ ! -e "$usr/$other" ] || fail "$other/ is installed as well as $bindir/: $(ls "$usr/$other")"
[ ! -e "$usr/share/man/man6/sandcrest.6" ] || fail "the man page is installed uncompressed"
[ -z "$(find "$usr/share/sandcrest" -name '*.py')" ] || fail "a generator was installed with the content"
entry=$(grep '^Exec=' "$usr/share/applications/org.sandcrest.Sandcrest.desktop")
[ "$entry" = "Exec=$exec" ] || fail "the desktop entry says $entry, not Exec=$exec"
page=$(gzip -dc "$usr/share/man/man6/sandcrest.6.gz") || fail "the man page is not gzipped"
echo "$page" | head -n 1 | grep -q '^\.TH SANDCREST 6 ' || fail "the man page starts: $(echo "$page" | head -n 1)"
news=$(gzip -dc "$usr/share/doc/sandcrest/changelog.gz") || fail "the changelog is not gzipped"
echo "$news" | head -n 1 | grep -qx "sandcrest ($version) stable; urgency=medium" ||
  fail "the changelog's newest entry is not $version: $(echo "$news" | head -n 1)"

mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
export PATH="$usr/$bindir:$PATH"
unset SANDCREST_CONTENT_DIR || true
out=$(sandcrest --version) || fail "--version exits $?"
[ "$out" = "sandcrest $version" ] || fail "--version says \"$out\""
printf 'until scene "Main" 15\nexpect scene "Main"\n' > short.scn
out=$(sandcrest sim --quiet short.scn) || fail "a short sim exits $?: $out"
echo "$out" | grep -qx "2 passed, 0 failed" || fail "a short sim says: $out"
# The content it played is the installed copy: spoil that copy and the launch fails.
echo "not a scene" > "$usr/share/sandcrest/scenes/launch.json"
if out=$(sandcrest sim --quiet short.scn 2>&1); then fail "played without its installed launch scene: $out"; fi
echo "$out" | grep -q "could not launch" || fail "a spoilt launch scene says: $out"
echo "ok: $mode"
