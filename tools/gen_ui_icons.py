#!/usr/bin/env python3
"""Draws the menus' small icons (content/textures/ui/):

  coin.png   the coin beside every coin count: a gold disc with a rim, an inner
             ring and a light from the top left, 64 px.
  button.png every button's face, drawn in nine parts (corners kept, edges and
             middle stretched) and tinted by the button's colour: a rounded
             slab, light at the top and shaded to the bottom, with a bright lip
             and a dark rim, 64 px; its corners are BUTTON_CORNER px.

Plain standard library; each pixel averages 4 x 4 samples, so the edges are
smooth. Run from anywhere:  python3 tools/gen_ui_icons.py
"""
import math
import os

from png_writer import png_rgba

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "textures", "ui")
SAMPLES = 4


def coin_sample(x, y):
    """The colour (r, g, b) at x, y in -1..1, or None outside the coin."""
    r = math.hypot(x, y)
    if r > 0.96:
        return None
    light = 0.5 + 0.5 * max(-1.0, min(1.0, (-x - y) / 1.4))  # from the top left
    if r > 0.84:  # the rim
        base = (0.72, 0.50, 0.12)
    elif 0.62 < r < 0.70:  # the inner ring
        base = (0.80, 0.58, 0.14)
    else:
        base = (0.98, 0.80, 0.26)
    k = 0.75 + 0.45 * light
    return tuple(min(1.0, c * k) for c in base)


def coin(size=64):
    pixels = []
    for j in range(size):
        for i in range(size):
            total, covered = [0.0, 0.0, 0.0], 0
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    x = ((i + (si + 0.5) / SAMPLES) / size) * 2 - 1
                    y = ((j + (sj + 0.5) / SAMPLES) / size) * 2 - 1
                    c = coin_sample(x, y)
                    if c:
                        total = [t + v for t, v in zip(total, c)]
                        covered += 1
            if covered == 0:
                pixels += [0, 0, 0, 0]
                continue
            pixels += [round(255 * t / covered) for t in total]
            pixels.append(round(255 * covered / (SAMPLES * SAMPLES)))
    return png_rgba(size, size, pixels)


BUTTON_CORNER = 16  # the window's nine-part drawing keeps this many pixels at each corner


def button_sample(x, y, size):
    """The shade and cover (grey, alpha) at pixel position x, y of the face."""
    r = 12.0  # the corner's rounding
    cx = min(max(x, r), size - r)
    cy = min(max(y, r), size - r)
    d = r - math.hypot(x - cx, y - cy)  # distance inside the rounded edge
    if d < 0:
        return None
    grey = 1.0 - 0.24 * (y / size)  # light from above
    if d < 1.5:
        grey *= 0.55  # the dark rim
    elif d < 3.5 and y < size / 2:
        grey = min(1.0, grey * 1.12 + 0.06)  # the bright lip along the top
    return grey


def button(size=64):
    pixels = []
    for j in range(size):
        for i in range(size):
            total, covered = 0.0, 0
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    g = button_sample(i + (si + 0.5) / SAMPLES, j + (sj + 0.5) / SAMPLES, size)
                    if g is not None:
                        total += g
                        covered += 1
            if covered == 0:
                pixels += [0, 0, 0, 0]
                continue
            v = round(255 * min(1.0, total / covered))
            pixels += [v, v, v, round(255 * covered / (SAMPLES * SAMPLES))]
    return png_rgba(size, size, pixels)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in (("coin.png", coin()), ("button.png", button())):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
        print("wrote", os.path.normpath(os.path.join(OUT, name)))


if __name__ == "__main__":
    main()
