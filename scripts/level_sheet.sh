#!/usr/bin/env bash
# Writes docs/screenshots/levels.png: the fifteen arena levels on one contact
# sheet, each by day from the chase view after 4 s of the autopilot's driving,
# at 1280x720 on a virtual screen (Xvfb), shrunk to a quarter.
#   bash scripts/level_sheet.sh [path/to/sandcrest]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build/release/sandcrest}"
[ -x "$bin" ] || { echo "no $bin: build first (cmake --build --preset release)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (apt-get install xvfb xauth)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots=()
for level in $(seq 0 14); do
    # `random 2`: the day; each script runs on a fresh temporary data folder
    printf 'pref set "Level" int %d\npref set "Sound" float 0\nrandom 2\nload 2\nframes 2\ndrive on\nwait 4\n' "$level" \
        > "$work/level$level.scn"
    xvfb-run -a -s "-screen 0 1280x720x24" "$bin" play --script "$work/level$level.scn" \
        --screenshot "$work/level$level.png" --quiet --mute --size 1280x720 >/dev/null
    shots+=("$work/level$level.png")
done
mkdir -p docs/screenshots
python3 tools/contact_sheet.py docs/screenshots/levels.png 5 4 "${shots[@]}"
