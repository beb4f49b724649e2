#!/usr/bin/env python3
"""Generates the tiling textures of the 3D scene under content/textures/ as PNGs:

  ground_detail.png  sand grain and wind ripples in grey, mean about 0.5 (the
                     renderer doubles it, so the ground's own colour is kept on
                     average); tiles seamlessly
  sky_layers.png     red: cloud density (tiling fractal noise); blue: water
                     ripples; green unused
  ui/star.png        a white five-pointed star on transparency (the menus tint it)

Usage: tools/gen_textures.py [--check]   (--check: fail if a committed file differs)
"""
import math
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from gen_models import write_outputs  # noqa: E402
from png_writer import png  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "textures"


class Noise:
    """Tiling value noise on a `period` lattice, smoothly interpolated."""

    def __init__(self, seed, period):
        rng = random.Random(seed)
        self.p = period
        self.v = [[rng.random() for _ in range(period)] for _ in range(period)]

    def at(self, x, y):
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        tx, ty = x - x0, y - y0
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        p = self.p
        a = self.v[y0 % p][x0 % p]
        b = self.v[y0 % p][(x0 + 1) % p]
        c = self.v[(y0 + 1) % p][x0 % p]
        d = self.v[(y0 + 1) % p][(x0 + 1) % p]
        return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty


def fbm(noises, u, v):
    """Octaves over [0, 1) coordinates; each noise tiles over its own period."""
    total, weight = 0.0, 0.0
    amp = 1.0
    for n in noises:
        total += amp * n.at(u * n.p, v * n.p)
        weight += amp
        amp *= 0.5
    return total / weight


def clamp8(x):
    return max(0, min(255, int(round(x * 255))))


def image(size, pixel):
    """A size x size RGB PNG of pixel(u, v) -> (r, g, b) over [0, 1)."""
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            row += bytes(clamp8(c) for c in pixel(x / size, y / size))
        rows.append(row)
    return png(size, size, 3, rows)


def ground(size=256):
    octaves = [Noise(11 + k, 4 << k) for k in range(5)]
    grain = random.Random(5)

    def pixel(u, v):
        n = fbm(octaves, u, v)
        # wind ripples: a wavy stripe pattern across the tile (8 ripples, bent by the noise)
        ripple = 0.5 + 0.5 * math.sin(2 * math.pi * (8 * v + 1.5 * n + 0.6 * math.sin(2 * math.pi * u)))
        g = 0.5 + 0.2 * (n - 0.5) + 0.03 * (ripple - 0.5) + 0.05 * (grain.random() - 0.5)
        return g * 1.02, g, g * 0.96

    return image(size, pixel)


def sky(size=256):
    clouds = [Noise(31 + k, 4 << k) for k in range(5)]
    water = [Noise(71 + k, 8 << k) for k in range(3)]
    return image(size, lambda u, v: (fbm(clouds, u, v), 0.0, fbm(water, u, v)))


def star(size=64, points=5, inner=0.42, samples=4):
    """A white star, anti-aliased by sampling each pixel samples x samples times."""
    corners = []
    for k in range(2 * points):
        r = 0.48 if k % 2 == 0 else 0.48 * inner
        a = math.pi * k / points
        corners.append((0.5 + r * math.sin(a), 0.52 - r * math.cos(a)))

    def inside(x, y):  # even-odd rule over the star's outline
        hit = False
        for (x0, y0), (x1, y1) in zip(corners, corners[1:] + corners[:1]):
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit

    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            n = sum(inside((px + (i + 0.5) / samples) / size, (py + (j + 0.5) / samples) / size)
                    for i in range(samples) for j in range(samples))
            row += [255, 255, 255, clamp8(n / (samples * samples))]
        rows.append(row)
    return png(size, size, 4, rows)


def main():
    files = {"ground_detail.png": ground(), "sky_layers.png": sky(), "ui/star.png": star()}
    return write_outputs([(OUT / name, data) for name, data in files.items()], "tools/gen_textures.py")


if __name__ == "__main__":
    sys.exit(main())
