#!/usr/bin/env bash
# Writes the pictures under docs/screenshots/ from the scenario scripts in
# content/scenarios/screenshots/: the main menu, the garage, an arena level by
# day and at night in the rain, and a cargo level, at 1280x720 on a virtual
# screen (Xvfb), so it runs without a desktop.
#   bash scripts/screenshots.sh [path/to/sandcrest]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build/release/sandcrest}"
[ -x "$bin" ] || { echo "no $bin: build first (cmake --build --preset release)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (apt-get install xvfb xauth)" >&2; exit 1; }
out=docs/screenshots
mkdir -p "$out"
for name in menu garage arena_day arena_night_rain cargo; do
    # each script runs on a fresh temporary data folder
    xvfb-run -a -s "-screen 0 1280x720x24" "$bin" play --script "content/scenarios/screenshots/$name.scn" \
        --screenshot "$out/$name.png" --quiet --mute --size 1280x720
    echo "$out/$name.png"
done
