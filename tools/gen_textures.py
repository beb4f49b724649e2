#!/usr/bin/env python3
"""Generates the tiling textures of the 3D scene under content/textures/ as PNGs:

  ground_detail.png  sand grain and wind ripples in grey, mean about 0.5 (the
                     renderer doubles it, so the ground's own colour is kept on
                     average); tiles seamlessly
  sky_layers.png     red: cloud density (tiling fractal noise); green: stars
                     (sparse points); blue: water ripples

Usage: tools/gen_textures.py [--check]   (--check: fail if a committed file differs)
"""
import math
import random
import struct
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "textures"


def png(width, height, channels, rows):
    """rows: list of bytes objects, one per row, `channels` bytes a pixel."""
    kind = {1: 0, 3: 2, 4: 6}[channels]
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, kind, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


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


def ground(size=256):
    octaves = [Noise(11 + k, 4 << k) for k in range(5)]
    grain = random.Random(5)
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            u, v = x / size, y / size
            n = fbm(octaves, u, v)
            # wind ripples: a wavy stripe pattern across the tile (8 ripples, bent by the noise)
            ripple = 0.5 + 0.5 * math.sin(2 * math.pi * (8 * v + 1.5 * n + 0.6 * math.sin(2 * math.pi * u)))
            g = 0.5 + 0.2 * (n - 0.5) + 0.03 * (ripple - 0.5) + 0.05 * (grain.random() - 0.5)
            r, gg, b = g * 1.02, g, g * 0.96
            row += bytes((clamp8(r), clamp8(gg), clamp8(b)))
        rows.append(row)
    return png(size, size, 3, rows)


def sky(size=256):
    clouds = [Noise(31 + k, 4 << k) for k in range(5)]
    water = [Noise(71 + k, 8 << k) for k in range(3)]
    stars = random.Random(9)
    star = {}
    for _ in range(420):
        star[(stars.randrange(size), stars.randrange(size))] = stars.uniform(0.35, 1.0)
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            u, v = x / size, y / size
            c = fbm(clouds, u, v)
            w = fbm(water, u, v)
            row += bytes((clamp8(c), clamp8(star.get((x, y), 0.0)), clamp8(w)))
        rows.append(row)
    return png(size, size, 3, rows)


def main():
    files = {"ground_detail.png": ground(), "sky_layers.png": sky()}
    stale = []
    for name, data in files.items():
        path = OUT / name
        if "--check" in sys.argv:
            if not path.exists() or path.read_bytes() != data:
                stale.append(name)
            continue
        path.write_bytes(data)
        print(f"{path.relative_to(ROOT)}: {len(data)} bytes")
    if stale:
        print("not what tools/gen_textures.py makes: " + ", ".join(stale) + "; run it and commit the result")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
