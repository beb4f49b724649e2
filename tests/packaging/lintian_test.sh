#!/bin/sh
# Debian's package checker on the package cpack makes: at its default level (and
# with any override in the package ignored) it must report no error (E:) and no
# warning (W:) line.
#   lintian_test.sh BUILD_DIR VERSION [LINTIAN]
set -eu
build=$1 version=$2 lintian=${3:-lintian}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$tmp/pkg" >/dev/null) || fail "cpack could not make the package"
deb=$(ls "$tmp"/pkg/sandcrest_"$version"_*.deb) || fail "no package sandcrest_${version}_*.deb"
rc=0
out=$("$lintian" --no-override --fail-on error,warning "$deb" 2>&1) || rc=$?
echo "$out"
if echo "$out" | grep -q '^[EW]: '; then fail "lintian reports errors or warnings on $(basename "$deb")"; fi
[ "$rc" -eq 0 ] || fail "lintian exits $rc"
echo "ok: lintian"
