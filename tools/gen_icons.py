#!/usr/bin/env python3
"""Draws the game's desktop icon in the sizes of the hicolor theme
(packaging/icons/hicolor/NxN/apps/org.sandcrest.Sandcrest.png), and once more at
128 px for the menus (content/textures/ui/game_icon.png: a promotion tile shows
it until its own picture is there).

Plain standard library: a rounded tile with an evening sky, a low sun, two sand
dunes and a wheel's track across them. Each pixel averages 4 x 4 samples, so the
edges are smooth at 48 px as at 256 px.
"""
import math
import os

from png_writer import png_rgba

SIZES = (48, 128, 256)
APP_ID = "org.sandcrest.Sandcrest"
OUT = os.path.join(os.path.dirname(__file__), "..", "packaging", "icons", "hicolor")
GAME_ICON = os.path.join(os.path.dirname(__file__), "..", "content", "textures", "ui", "game_icon.png")
SAMPLES = 4

SKY_TOP = (38, 70, 132)
SKY_LOW = (244, 160, 84)
SUN = (255, 226, 140)
DUNE_BACK = (214, 150, 76)
DUNE_FRONT = (236, 186, 102)
TRACK = (120, 78, 40)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def inside_tile(x, y):
    """The tile: a square with rounded corners, x and y in 0..1."""
    r = 0.18
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and 0.02 <= x <= 0.98 and 0.02 <= y <= 0.98


def back_dune(x):
    return 0.60 - 0.10 * math.sin(x * 3.1 + 0.4)


def front_dune(x):
    return 0.72 - 0.12 * math.cos(x * 2.4 - 0.9)


def colour(x, y):
    """The colour at (x, y) in 0..1, y down; None outside the tile."""
    if not inside_tile(x, y):
        return None
    c = mix(SKY_TOP, SKY_LOW, min(1.0, y / 0.62))
    if (x - 0.66) ** 2 + (y - 0.40) ** 2 <= 0.13 ** 2:
        c = SUN
    if y >= back_dune(x):
        c = DUNE_BACK
    if y >= front_dune(x):
        c = mix(DUNE_FRONT, DUNE_BACK, min(1.0, (y - front_dune(x)) / 0.5))
        # the track: two wheel ruts following the front dune a little below its crest
        depth = y - front_dune(x)
        if 0.07 <= depth <= 0.095 or 0.13 <= depth <= 0.155:
            c = mix(c, TRACK, 0.75)
    return c


def icon(size):
    pixels = []
    step = 1.0 / (size * SAMPLES)
    for py in range(size):
        for px in range(size):
            total = [0.0, 0.0, 0.0]
            covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour((px * SAMPLES + sx + 0.5) * step, (py * SAMPLES + sy + 0.5) * step)
                    if c is None:
                        continue
                    covered += 1
                    for i in range(3):
                        total[i] += c[i]
            if covered == 0:
                pixels += [0, 0, 0, 0]
                continue
            pixels += [round(t / covered) for t in total]
            pixels.append(round(255 * covered / (SAMPLES * SAMPLES)))
    return png_rgba(size, size, pixels)


def main():
    for size in SIZES:
        folder = os.path.join(OUT, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, APP_ID + ".png"), "wb") as f:
            f.write(icon(size))
    os.makedirs(os.path.dirname(GAME_ICON), exist_ok=True)
    with open(GAME_ICON, "wb") as f:
        f.write(icon(128))


if __name__ == "__main__":
    main()
