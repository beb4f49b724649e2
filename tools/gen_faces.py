#!/usr/bin/env python3
"""Draws the driver faces of the profile panel as small PNGs (content/textures/ui/faces/).

Plain standard library: a face is a skin-coloured disc with eyes, a mouth and hair,
so the menu shows real pictures without any art tool.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import png_rgba  # noqa: E402

SIZE = 128
OUT = os.path.join(os.path.dirname(__file__), "..", "content", "textures", "ui", "faces")

FACES = [  # skin, hair, background
    ((241, 200, 160), (90, 60, 30), (70, 110, 150)),
    ((196, 140, 100), (30, 25, 20), (150, 90, 60)),
    ((140, 95, 65), (15, 15, 15), (80, 130, 90)),
    ((230, 180, 175), (200, 150, 60), (130, 80, 130)),
]


def face(skin, hair, background):
    px = []
    c = SIZE / 2
    for y in range(SIZE):
        for x in range(SIZE):
            dx, dy = x - c, y - c * 1.05
            col = background
            if dx * dx + dy * dy < (SIZE * 0.36) ** 2:
                col = skin
                if y < SIZE * 0.42 and dx * dx + (y - SIZE * 0.3) ** 2 < (SIZE * 0.38) ** 2 and y < SIZE * 0.38:
                    col = hair
                for ex in (-0.13, 0.13):  # eyes
                    if (x - c - ex * SIZE) ** 2 + (y - SIZE * 0.5) ** 2 < (SIZE * 0.035) ** 2:
                        col = (30, 30, 35)
                my = y - SIZE * 0.66
                if abs(dx) < SIZE * 0.14 and 0 <= my < SIZE * 0.03 + 0.002 * dx * dx:  # smile
                    col = (150, 60, 60)
            px += [*col, 255]
    return px


def main():
    os.makedirs(OUT, exist_ok=True)
    for i, (skin, hair, bg) in enumerate(FACES, start=1):
        path = os.path.join(OUT, f"face{i}.png")
        with open(path, "wb") as f:
            f.write(png_rgba(SIZE, SIZE, face(skin, hair, bg)))
        print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
