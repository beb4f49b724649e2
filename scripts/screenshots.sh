#!/usr/bin/env bash
# Writes the pictures under docs/screenshots/ from the scenario scripts in
# content/scenarios/screenshots/, at 1280x720 on a virtual screen (Xvfb), so it
# runs without a desktop:
#   - the main menu, the profile panel a fresh install opens on, the garage,
#     an arena level by day and at night in the rain, and a cargo level;
#   - the level list, settings, pause, both result panels and the cargo menu,
#     each as NAME.png with the banners the game shows there and as
#     NAME_nobanner.png once the banners are hidden;
#   - the cargo menu's level list, its Tractors screen opened from the main panel
#     (the first tractor on the dune) and once a level is picked (the second
#     tractor, locked), and its settings;
#   - the level list in the other window shapes (level_list_WxH.png), and the
#     cargo menu and its Tractors screen at 1024x768.
#   bash scripts/screenshots.sh [path/to/sandcrest]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build/release/sandcrest}"
[ -x "$bin" ] || { echo "no $bin: build first (cmake --build --preset release)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (apt-get install xvfb xauth)" >&2; exit 1; }
out=docs/screenshots
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# shoot SCRIPT OUT WxH: each script runs on a fresh temporary data folder
shoot() {
    local w=${3%x*} h=${3#*x}
    xvfb-run -a -s "-screen 0 ${w}x${h}x24" "$bin" play --script "$1" --screenshot "$2" --quiet --mute --size "$3"
    echo "$2"
}

for name in menu profile garage arena_day arena_night_rain cargo \
            cargo_levels cargo_tractors cargo_tractor_picked cargo_settings; do
    shoot "content/scenarios/screenshots/$name.scn" "$out/$name.png" 1280x720
done
for name in level_list settings pause result_complete result_fail cargo_menu; do
    shoot "content/scenarios/screenshots/$name.scn" "$out/$name.png" 1280x720
    # the same screen once its banners are hidden: nothing else moves
    { cat "content/scenarios/screenshots/$name.scn"
      for hide in HideTopAdaptiveBanner HideBottomRightLargeBanner HideBottomLeftLargeBanner HideMediumBannerEvent \
                  HideSmallBannerEvent HideSmallAdaptiveBannerEvent; do
          echo "call AdmobAdsManager.$hide"
      done
      echo "frames 2"; } >"$tmp/$name.scn"
    shoot "$tmp/$name.scn" "$out/${name}_nobanner.png" 1280x720
done
for size in 1024x768 1920x1080 2560x1080; do
    shoot content/scenarios/screenshots/level_list.scn "$out/level_list_$size.png" "$size"
done
for name in cargo_menu cargo_tractors; do
    shoot "content/scenarios/screenshots/$name.scn" "$out/${name}_1024x768.png" 1024x768
done
