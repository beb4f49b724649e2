#!/bin/sh
# Opens an ad lab report in headless Chromium, offline, and checks that every
# chart drew and that the page met no error.
#   report_in_browser.sh SANDCREST CHROMIUM
set -eu
bin="$1"
browser="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

"$bin" adlab --sessions 6 --jobs 2 --vs-policy "$(dirname "$0")/policy_on.json" --report "$dir/report.html" >/dev/null

# Chromium refuses to start as root without its sandbox switched off; a user's run keeps it.
sandbox=""
[ "$(id -u)" -eq 0 ] && sandbox="--no-sandbox"
# shellcheck disable=SC2086
"$browser" --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync $sandbox --user-data-dir="$dir/profile" \
    --virtual-time-budget=10000 --enable-logging=stderr --v=0 \
    --dump-dom "file://$dir/report.html" >"$dir/dom.html" 2>"$dir/browser.log"

fail=0
if ! grep -q 'data-charts-drawn="4"' "$dir/dom.html"; then
    echo "not every chart drew: $(grep -o 'data-charts-drawn="[0-9]*"' "$dir/dom.html" || echo 'the drawing script did not finish')"
    fail=1
fi
if ! grep -q '<pre id="errors" hidden=""></pre>' "$dir/dom.html"; then
    echo "the page reported errors:"
    sed -n 's/.*<pre id="errors"[^>]*>\([^<]*\)<\/pre>.*/\1/p' "$dir/dom.html"
    fail=1
fi
# The browser's own record of the page's console: anything but plain log lines is a fault.
if grep 'CONSOLE' "$dir/browser.log" | grep -v ':INFO:CONSOLE' | grep -q .; then
    echo "the console has errors or warnings:"
    grep 'CONSOLE' "$dir/browser.log"
    fail=1
fi
if grep -q 'Uncaught' "$dir/browser.log"; then
    grep 'Uncaught' "$dir/browser.log"
    fail=1
fi
[ "$fail" -eq 0 ] && echo "report: 4 charts drew, no error"
exit "$fail"
