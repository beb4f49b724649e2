#!/usr/bin/env python3
"""Draws the menus' small icons (content/textures/ui/):

  coin.png   the coin beside every coin count: a gold disc with a rim, an inner
             ring and a light from the top left, 64 px.
  button.png every button's face, drawn in nine parts (corners kept, edges and
             middle stretched) and tinted by the button's colour: a rounded
             slab, light at the top and shaded to the bottom, with a bright lip
             and a dark rim, 64 px; its corners are BUTTON_CORNER px.
  panel.png  the box behind every screen's widgets (menus, pop-ups, result
             and pause panels, the HUD's boxes), drawn the same way and tinted
             by the panel's colour: a rounded slab, even at the top and a little
             darker towards the bottom, with a dark rim, 64 px; its corners are
             PANEL_CORNER px.
  panel_frame.png  the lit edge drawn over a panel, untinted but for a warm
             light and the panel's own see-through: a thin line just inside the
             rim, brighter along the top, on nothing; the same corners.

Both panel pictures change only within their corners along the edges, and the
middle only down its height, so the nine-part drawing stretches them evenly.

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
    return sampled(size, button_sample, True)


PANEL_CORNER = 16  # as the button's: the window keeps this many pixels at each corner
PANEL_ROUNDING = 14.0


def rounded_depth(x, y, size, r):
    """How far x, y lies inside a size x size square with corners rounded by r
    (negative outside)."""
    cx = min(max(x, r), size - r)
    cy = min(max(y, r), size - r)
    return r - math.hypot(x - cx, y - cy)


def panel_sample(x, y, size):
    """The panel's shade at pixel position x, y, or None outside it. Only the
    height changes the shade inside the rim, so what is stretched stays even."""
    d = rounded_depth(x, y, size, PANEL_ROUNDING)
    if d < 0:
        return None
    if d < 1.5:
        return 0.45  # the dark rim
    t = y / size
    return 1.0 - 0.16 * t * t  # a little darker towards the bottom


def panel_frame_sample(x, y, size):
    """The frame's cover at x, y: a line 1.5 px wide, 3 px inside the rim."""
    d = rounded_depth(x, y, size, PANEL_ROUNDING)
    if d < 3.0 or d > 4.5:
        return None
    # brighter along the top, fading down the top corners; even below them,
    # so the stretched sides stay even
    return 0.55 + 0.45 * min(1.0, max(0.0, (PANEL_CORNER - y) / 12.0))


def sampled(size, sample, grey):
    """A size x size picture of `sample` (a value, or None for nothing) averaged
    over 4 x 4 samples a pixel; `grey` true: the value is the shade, cover the
    alpha; false: white, the value times the cover is the alpha."""
    pixels = []
    for j in range(size):
        for i in range(size):
            total, covered = 0.0, 0
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    v = sample(i + (si + 0.5) / SAMPLES, j + (sj + 0.5) / SAMPLES, size)
                    if v is not None:
                        total += v
                        covered += 1
            if covered == 0:
                pixels += [0, 0, 0, 0]
                continue
            if grey:
                g = round(255 * min(1.0, total / covered))
                pixels += [g, g, g, round(255 * covered / (SAMPLES * SAMPLES))]
            else:
                pixels += [255, 255, 255, round(255 * min(1.0, total / (SAMPLES * SAMPLES)))]
    return png_rgba(size, size, pixels)


def panel(size=64):
    return sampled(size, panel_sample, True)


def panel_frame(size=64):
    return sampled(size, panel_frame_sample, False)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in (("coin.png", coin()), ("button.png", button()), ("panel.png", panel()),
                       ("panel_frame.png", panel_frame())):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
        print("wrote", os.path.normpath(os.path.join(OUT, name)))


if __name__ == "__main__":
    main()
