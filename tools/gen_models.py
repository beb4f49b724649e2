#!/usr/bin/env python3
"""Generates the 3D models under content/models/ as glTF 2.0 files (.gltf with the
buffer embedded as base64), from simple solids built here: bevelled boxes,
tapered cabins with window panes, solids of revolution for tyres, rims and
barrels, and a jittered ball for rocks.

Models are built here in the game's world space: metres, +Y up, +Z forward, +X
to the right (left-handed). The files are standard glTF, right-handed with the
model's front at +Z: x is negated on the way out and every triangle's winding
reversed, which the game's loader undoes, so a model looks the same in the game
and in any glTF viewer. Materials are named; the game reads the name:
  Paint      takes the colour (or paint texture) of the Shape that shows the model,
             so one file serves several colours; its baseColorFactor is the colour
             the file was made for
  Light*     lamps (headlights, tail lights): a black base and an emissive colour,
             so they glow, unlit, alike everywhere
  any other  its baseColorFactor, lit
Cylinders (wheels, barrels) stand along +Y, like the game's unit cylinder, so a
model can replace a cylinder shape in place.

The five arena cars (CARS) are also the garage's five: tools/gen_arena.py and
tools/gen_main_scene.py import the table from here.

It also writes the loader's test models under tests/fixtures/models/ (fixtures()),
one small file for each thing a glTF model can carry, written as an exporter
would, straight in glTF's own space.

Usage: tools/gen_models.py [--check]   (--check: fail if a committed file differs)
"""
import base64
import json
import math
import random
import struct
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "models"
FIXTURES = ROOT / "tests" / "fixtures" / "models"

# name, paint colour, wheel model: the garage order (Car1 is the starting car).
CARS = [
    ("buggy", [0.93, 0.55, 0.18, 1], "wheel_offroad"),
    ("hatch", [0.78, 0.12, 0.12, 1], "wheel_sport"),
    ("pickup", [0.16, 0.36, 0.78, 1], "wheel_offroad"),
    ("wagon", [0.20, 0.58, 0.26, 1], "wheel_sport"),
    ("truck", [0.12, 0.12, 0.14, 1], "wheel_offroad"),
]
# Where the four wheel objects sit on every arena car (x, z), and the tyre size.
WHEEL_X, WHEEL_Z = 0.85, 1.35
TYRE_DIAMETER, TYRE_WIDTH = 0.8, 0.34
# A car's wheel objects sit level with its origin and its body object this far up:
# the car models are drawn from there.
CAR_BODY_Y = 0.6

MATERIALS = {
    "Paint": ([0.8, 0.8, 0.8, 1], None),
    "Trim": ([0.10, 0.10, 0.11, 1], None),
    "Chrome": ([0.72, 0.74, 0.78, 1], None),
    "Glass": ([0.10, 0.16, 0.22, 1], None),
    "Tyre": ([0.07, 0.07, 0.075, 1], None),
    "Rim": ([0.62, 0.63, 0.66, 1], None),
    "LightHead": ([1.0, 0.97, 0.85, 1], [1.0, 0.97, 0.85]),
    "LightTail": ([0.9, 0.05, 0.05, 1], [0.9, 0.05, 0.05]),
    "LightAmber": ([1.0, 0.6, 0.1, 1], [1.0, 0.6, 0.1]),
    "LightGuide": ([1.0, 0.86, 0.1, 1], [0.85, 0.7, 0.05]),
    "Wood": ([0.55, 0.38, 0.22, 1], None),
    "Steel": ([0.42, 0.44, 0.47, 1], None),
    "Stripe": ([0.95, 0.95, 0.92, 1], None),
    "Hazard": ([0.98, 0.80, 0.10, 1], None),
    "Rock": ([0.56, 0.47, 0.38, 1], None),
    "Floor": ([0.30, 0.29, 0.28, 1], None),
    "Wall": ([0.62, 0.60, 0.56, 1], None),
}


# ------------------------------------------------------------------ geometry


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def norm(a):
    n = math.sqrt(dot(a, a)) or 1.0
    return (a[0] / n, a[1] / n, a[2] / n)


class Mesh:
    """Triangles grouped by material, flat-shaded, counter-clockwise seen from outside."""

    def __init__(self):
        self.parts = {}  # material -> (positions, normals, indices)

    def tri(self, mat, a, b, c, n=None):
        face = cross(sub(b, a), sub(c, a))
        if dot(face, face) < 1e-14:
            return
        if n is None:
            n = norm(face)
        elif dot(face, n) < 0:
            b, c = c, b
        pos, nor, idx = self.parts.setdefault(mat, ([], [], []))
        base = len(pos)
        pos.extend([a, b, c])
        nor.extend([norm(n)] * 3)
        idx.extend([base, base + 1, base + 2])

    def quad(self, mat, a, b, c, d, n=None):
        if n is None:
            n = norm(add(cross(sub(b, a), sub(c, a)), cross(sub(c, a), sub(d, a))))
        self.tri(mat, a, b, c, n)
        self.tri(mat, a, c, d, n)

    def poly(self, mat, pts, n):
        for k in range(1, len(pts) - 1):
            self.tri(mat, pts[0], pts[k], pts[k + 1], n)

    def bevel_box(self, mat, centre, size, r):
        """A box with its edges and corners chamfered by r."""
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        r = min(r, hx * 0.9, hy * 0.9, hz * 0.9)
        h = (hx, hy, hz)
        cx, cy, cz = centre

        def p(v):
            return (cx + v[0], cy + v[1], cz + v[2])

        # faces
        for axis in range(3):
            u, v = (axis + 1) % 3, (axis + 2) % 3
            for s in (-1, 1):
                corners = []
                for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                    q = [0, 0, 0]
                    q[axis] = s * h[axis]
                    q[u] = a * (h[u] - r)
                    q[v] = b * (h[v] - r)
                    corners.append(p(q))
                n = [0, 0, 0]
                n[axis] = s
                self.poly(mat, corners, tuple(n))
        # edges: along axis, between faces u and v
        for axis in range(3):
            u, v = (axis + 1) % 3, (axis + 2) % 3
            for su in (-1, 1):
                for sv in (-1, 1):
                    pts = []
                    for sa in (-1, 1):
                        for side in (0, 1):
                            q = [0, 0, 0]
                            q[axis] = sa * (h[axis] - r)
                            q[u] = su * (h[u] if side == 0 else h[u] - r)
                            q[v] = sv * (h[v] - r if side == 0 else h[v])
                            pts.append(p(q))
                    n = [0, 0, 0]
                    n[u], n[v] = su, sv
                    self.quad(mat, pts[0], pts[1], pts[3], pts[2], norm(tuple(n)))
        # corners
        for sx in (-1, 1):
            for sy in (-1, 1):
                for sz in (-1, 1):
                    s = (sx, sy, sz)
                    pts = []
                    for axis in range(3):
                        q = [s[k] * (h[k] - r) for k in range(3)]
                        q[axis] = s[axis] * h[axis]
                        pts.append(p(q))
                    self.tri(mat, pts[0], pts[1], pts[2], norm(s))

    def shift(self, d):
        for pos, _, _ in self.parts.values():
            pos[:] = [add(p, d) for p in pos]

    def box(self, mat, centre, size):
        (cx, cy, cz), (hx, hy, hz) = centre, (size[0] / 2, size[1] / 2, size[2] / 2)
        ring = [(cx - hx, cz - hz), (cx + hx, cz - hz), (cx + hx, cz + hz), (cx - hx, cz + hz)]
        self.hexa(mat, [(x, cy - hy, z) for x, z in ring], [(x, cy + hy, z) for x, z in ring])

    def hexa(self, mat, bottom, top, glass=None, inset=0.14):
        """A convex solid from a bottom and a top quad (each x-, x+ at z-, then x+, x- at z+).
        With glass, the four sides get window panes."""
        faces = [
            (bottom[0], bottom[1], bottom[2], bottom[3]),  # bottom
            (top[3], top[2], top[1], top[0]),  # top
            (bottom[0], top[0], top[1], bottom[1]),  # back (z-)
            (bottom[1], top[1], top[2], bottom[2]),  # right (x+)
            (bottom[2], top[2], top[3], bottom[3]),  # front (z+)
            (bottom[3], top[3], top[0], bottom[0]),  # left (x-)
        ]
        centre = mul(add(add(bottom[0], bottom[2]), add(top[0], top[2])), 0.25)
        for k, f in enumerate(faces):
            fc = mul(add(add(f[0], f[1]), add(f[2], f[3])), 0.25)
            n = norm(add(cross(sub(f[1], f[0]), sub(f[2], f[0])), cross(sub(f[2], f[0]), sub(f[3], f[0]))))
            if dot(n, sub(fc, centre)) < 0:
                n = mul(n, -1)
            self.quad(mat, f[0], f[1], f[2], f[3], n)
            if glass and k >= 2:
                pane = []
                for q in f:
                    d = sub(q, fc)
                    pane.append(add(add(fc, mul(d, 1 - inset)), mul(n, 0.012)))
                # keep the pane off the bottom edge: lift the two lower corners
                lo = min(q[1] for q in pane)
                hi = max(q[1] for q in pane)
                pane = [(q[0], max(q[1], lo + (hi - lo) * 0.12), q[2]) for q in pane]
                self.quad(glass, pane[0], pane[1], pane[2], pane[3], n)

    def revolve_y(self, mat, profile, segments, centre=(0, 0, 0), mats=None):
        """A solid of revolution round +Y: profile is (radius, y) points; mats gives a
        material per profile segment."""
        cx, cy, cz = centre
        for k in range(len(profile) - 1):
            (r0, y0), (r1, y1) = profile[k], profile[k + 1]
            m = mats[k] if mats else mat
            for j in range(segments):
                t0 = 2 * math.pi * j / segments
                t1 = 2 * math.pi * (j + 1) / segments
                a = (cx + r0 * math.cos(t0), cy + y0, cz + r0 * math.sin(t0))
                b = (cx + r0 * math.cos(t1), cy + y0, cz + r0 * math.sin(t1))
                c = (cx + r1 * math.cos(t1), cy + y1, cz + r1 * math.sin(t1))
                d = (cx + r1 * math.cos(t0), cy + y1, cz + r1 * math.sin(t0))
                tm = (t0 + t1) / 2
                radial = (math.cos(tm), 0, math.sin(tm))
                dr, dy = r1 - r0, y1 - y0
                n = norm(add(mul(radial, dy), (0, -dr, 0)))
                if r0 < 1e-6:
                    self.tri(m, a, c, d, n)
                elif r1 < 1e-6:
                    self.tri(m, a, b, c, n)
                else:
                    self.quad(m, a, b, c, d, n)

    def cylinder_x(self, mat, centre, radius, length, segments=10):
        """A capped bar along X."""
        self.bar(mat, sub(centre, (length / 2, 0, 0)), add(centre, (length / 2, 0, 0)), radius, segments)

    def bar(self, mat, a, b, radius, segments=8):
        """A capped round bar from a to b."""
        axis = norm(sub(b, a))
        side = norm(cross(axis, (0, 1, 0) if abs(axis[1]) < 0.9 else (1, 0, 0)))
        up = cross(side, axis)
        ring = []
        for j in range(segments):
            t = 2 * math.pi * j / segments
            ring.append(add(mul(side, math.cos(t) * radius), mul(up, math.sin(t) * radius)))
        for j in range(segments):
            r0, r1 = ring[j], ring[(j + 1) % segments]
            n = norm(add(r0, r1))
            self.quad(mat, add(a, r0), add(a, r1), add(b, r1), add(b, r0), n)
        self.poly(mat, [add(b, r) for r in ring], axis)
        self.poly(mat, [add(a, r) for r in reversed(ring)], mul(axis, -1))


# ------------------------------------------------------------------ models


def lights(m, front_z, back_z, y, x, size=0.16, tail_y=None):
    """Two headlights at the front face and two tail lights at the back."""
    for s in (-1, 1):
        m.box("LightHead", (s * x, y, front_z), (size * 1.6, size, 0.06))
        m.box("LightTail", (s * x, tail_y if tail_y is not None else y, back_z), (size * 1.4, size * 0.8, 0.06))


def car(kind):
    m = Mesh()
    if kind == "buggy":
        # A short open tub under a tube cage, a big bonnet scoop and a spare wheel.
        m.bevel_box("Paint", (0, 0.55, 0.1), (1.55, 0.5, 3.3), 0.14)
        m.bevel_box("Trim", (0, 0.36, 0.1), (1.2, 0.2, 3.6), 0.06)
        m.hexa("Paint", [(-0.7, 0.8, 0.6), (0.7, 0.8, 0.6), (0.7, 0.8, 1.75), (-0.7, 0.8, 1.75)],
               [(-0.6, 0.95, 0.7), (0.6, 0.95, 0.7), (0.6, 0.9, 1.7), (-0.6, 0.9, 1.7)])
        cage = [(-0.62, 0.8, -0.9), (0.62, 0.8, -0.9), (-0.55, 1.75, -0.6), (0.55, 1.75, -0.6),
                (-0.55, 1.75, 0.15), (0.55, 1.75, 0.15), (-0.68, 0.8, 0.55), (0.68, 0.8, 0.55)]
        for a, b in ((0, 2), (1, 3), (2, 3), (2, 4), (3, 5), (4, 5), (4, 6), (5, 7), (0, 1), (2, 5)):
            m.bar("Trim", cage[a], cage[b], 0.045, 6)
        m.hexa("Trim", [(-0.6, 0.82, 0.35), (0.6, 0.82, 0.35), (0.6, 0.82, 0.45), (-0.6, 0.82, 0.45)],
               [(-0.55, 1.55, 0.08), (0.55, 1.55, 0.08), (0.55, 1.55, 0.18), (-0.55, 1.55, 0.18)])
        m.quad("Glass", (-0.52, 0.9, 0.47), (0.52, 0.9, 0.47), (0.5, 1.5, 0.21), (-0.5, 1.5, 0.21))
        m.bevel_box("Trim", (0, 0.95, -0.35), (1.1, 0.35, 0.7), 0.08)  # seats
        m.revolve_y("Tyre", [(0, -0.14), (0.3, -0.14), (0.33, 0), (0.3, 0.14), (0, 0.14)], 12)
        spare = m.parts["Tyre"]
        # turn the spare upright onto the back: y -> -z
        pos = spare[0]
        for i, (x, y, z) in enumerate(pos):
            pos[i] = (x, 1.0 + z, -1.6 - y)
        spare[1][:] = [(nx, nz, -ny) for (nx, ny, nz) in spare[1]]
        lights(m, 1.77, -1.57, 0.62, 0.5, tail_y=0.55)
        m.bar("Trim", (-0.6, 1.8, 0.16), (0.6, 1.8, 0.16), 0.04)
        for s in (-1, 1):
            m.box("LightAmber", (s * 0.3, 1.86, 0.16), (0.2, 0.12, 0.1))
    elif kind == "hatch":
        # A compact rally hatch: low bevelled body, cabin sloping to the tail, roof spoiler.
        m.bevel_box("Paint", (0, 0.62, 0.0), (1.8, 0.62, 4.0), 0.2)
        m.bevel_box("Trim", (0, 0.33, 0.0), (1.7, 0.14, 3.9), 0.06)
        m.hexa("Paint", [(-0.85, 0.92, -1.7), (0.85, 0.92, -1.7), (0.85, 0.92, 0.75), (-0.85, 0.92, 0.75)],
               [(-0.68, 1.5, -1.35), (0.68, 1.5, -1.35), (0.68, 1.5, 0.1), (-0.68, 1.5, 0.1)], glass="Glass")
        m.hexa("Paint", [(-0.7, 1.48, -1.55), (0.7, 1.48, -1.55), (0.7, 1.48, -1.3), (-0.7, 1.48, -1.3)],
               [(-0.75, 1.56, -1.7), (0.75, 1.56, -1.7), (0.75, 1.56, -1.45), (-0.75, 1.56, -1.45)])
        m.bevel_box("Trim", (0, 0.55, 2.0), (1.3, 0.22, 0.06), 0.02)  # grille
        lights(m, 2.0, -2.0, 0.75, 0.62, tail_y=0.8)
        m.bevel_box("Chrome", (0.55, 0.3, -2.0), (0.12, 0.12, 0.15), 0.03)  # exhaust
    elif kind == "pickup":
        # A long bonnet, a cab in the middle and an open bed with walls.
        m.bevel_box("Paint", (0, 0.68, 0.95), (1.85, 0.7, 2.1), 0.16)
        m.hexa("Paint", [(-0.92, 0.98, -0.55), (0.92, 0.98, -0.55), (0.92, 0.98, 0.55), (-0.92, 0.98, 0.55)],
               [(-0.8, 1.68, -0.5), (0.8, 1.68, -0.5), (0.8, 1.68, 0.2), (-0.8, 1.68, 0.2)], glass="Glass")
        m.bevel_box("Paint", (0, 0.68, -0.25), (1.85, 0.7, 0.6), 0.12)
        m.bevel_box("Trim", (0, 0.42, -1.35), (1.8, 0.16, 1.7), 0.04)  # bed floor
        for s in (-1, 1):
            m.bevel_box("Paint", (s * 0.87, 0.75, -1.35), (0.12, 0.55, 1.7), 0.04)
        m.bevel_box("Paint", (0, 0.75, -2.15), (1.85, 0.55, 0.12), 0.04)
        m.bevel_box("Chrome", (0, 0.45, 2.05), (1.9, 0.18, 0.14), 0.05)  # bumper
        m.bevel_box("Trim", (0, 0.75, 2.0), (1.2, 0.3, 0.06), 0.02)  # grille
        lights(m, 2.01, -2.22, 0.82, 0.7, tail_y=0.85)
    elif kind == "wagon":
        # A tall boxy off-roader: long cabin, roof rack, spare on the tailgate.
        m.bevel_box("Paint", (0, 0.75, 0.0), (1.85, 0.8, 4.1), 0.18)
        m.hexa("Paint", [(-0.9, 1.12, -1.95), (0.9, 1.12, -1.95), (0.9, 1.12, 0.8), (-0.9, 1.12, 0.8)],
               [(-0.84, 1.8, -1.92), (0.84, 1.8, -1.92), (0.84, 1.8, 0.45), (-0.84, 1.8, 0.45)], glass="Glass",
               inset=0.1)
        for x in (-0.7, 0.7):
            m.bar("Trim", (x, 1.88, -1.7), (x, 1.88, 0.3), 0.04)
        for z in (-1.5, -0.6, 0.2):
            m.bar("Trim", (-0.7, 1.88, z), (0.7, 1.88, z), 0.03)
        for x in (-0.7, 0.7):
            for z in (-1.7, 0.3):
                m.bar("Trim", (x, 1.8, z), (x, 1.88, z), 0.03)
        m.bevel_box("Trim", (0, 0.42, 2.05), (1.9, 0.2, 0.16), 0.05)
        m.bevel_box("Trim", (0, 0.42, -2.05), (1.9, 0.2, 0.16), 0.05)
        m.bevel_box("Trim", (0, 0.8, 2.06), (1.3, 0.3, 0.04), 0.01)
        lights(m, 2.06, -2.06, 0.88, 0.68, tail_y=0.95)
    elif kind == "truck":
        # A wide sport truck: low cab, bull bar, light bar on the roof, flared sides.
        m.bevel_box("Paint", (0, 0.72, 0.25), (2.0, 0.72, 4.3), 0.22)
        for s in (-1, 1):
            m.bevel_box("Trim", (s * 0.98, 0.72, 1.35), (0.16, 0.3, 1.1), 0.06)
            m.bevel_box("Trim", (s * 0.98, 0.72, -1.35), (0.16, 0.3, 1.1), 0.06)
        m.hexa("Paint", [(-0.95, 1.06, -1.05), (0.95, 1.06, -1.05), (0.95, 1.06, 0.7), (-0.95, 1.06, 0.7)],
               [(-0.82, 1.62, -0.95), (0.82, 1.62, -0.95), (0.82, 1.62, 0.25), (-0.82, 1.62, 0.25)],
               glass="Glass")
        m.bevel_box("Trim", (0, 0.95, -1.5), (1.9, 0.14, 1.2), 0.04)  # tonneau cover
        m.bar("Chrome", (-0.75, 0.45, 2.55), (0.75, 0.45, 2.55), 0.06)
        m.bar("Chrome", (-0.6, 0.95, 2.5), (0.6, 0.95, 2.5), 0.05)
        for s in (-1, 1):
            m.bar("Chrome", (s * 0.6, 0.4, 2.55), (s * 0.6, 0.95, 2.5), 0.05)
        m.bevel_box("Trim", (0, 1.68, -0.35), (1.4, 0.1, 0.16), 0.03)
        for k in range(4):
            m.box("LightHead", (-0.45 + k * 0.3, 1.68, -0.26), (0.2, 0.08, 0.04))
        lights(m, 2.41, -1.9, 0.85, 0.7, tail_y=0.9)
    return m


def wheel(kind):
    """A tyre with a rim, its axle along +Y (like the unit cylinder), centred."""
    m = Mesh()
    r, w = TYRE_DIAMETER / 2, TYRE_WIDTH / 2
    if kind == "wheel_offroad":
        w *= 1.1
        rim_r, lug = 0.22, 0.025
    else:
        rim_r, lug = 0.25, 0.0
    segments = 14
    m.revolve_y("Tyre", [(rim_r, -w), (r - 0.06, -w), (r, -w + 0.06), (r + lug, 0), (r, w - 0.06),
                         (r - 0.06, w), (rim_r, w)], segments)
    # The rim: a dish on each side with a hub; both sides show, so a wheel reads either way round.
    for s in (-1, 1):
        prof = [(0, s * (w - 0.02)), (0.06, s * (w - 0.01)), (0.08, s * (w - 0.05)), (rim_r, s * (w - 0.02))]
        if s < 0:
            prof = [(p[0], p[1]) for p in prof]
        mats = ["Chrome", "Rim", "Rim"]
        m.revolve_y("Rim", prof if s > 0 else list(reversed(prof)), segments,
                    mats=mats if s > 0 else list(reversed(mats)))
        for k in range(5):
            t = 2 * math.pi * k / 5
            a = (0.07 * math.cos(t), s * (w - 0.035), 0.07 * math.sin(t))
            b = ((rim_r - 0.01) * math.cos(t), s * (w - 0.03), (rim_r - 0.01) * math.sin(t))
            m.bar("Trim", a, b, 0.018, 5)
    return m


def gate():
    """Two striped posts and a banner (Paint) across them, 12.6 m apart."""
    m = Mesh()
    for s in (-1, 1):
        x = s * 6.3
        m.bevel_box("Trim", (x, -1.85, 0), (0.9, 0.3, 0.9), 0.08)  # foot, at the ground
        for k in range(5):
            m.bevel_box("Stripe" if k % 2 == 0 else "Trim", (x, -1.5 + k * 1.0, 0), (0.45, 1.0, 0.45), 0.06)
        m.bevel_box("Trim", (x, 3.05, 0), (0.6, 0.2, 0.6), 0.06)
        m.box("LightAmber", (x, 3.22, 0), (0.25, 0.15, 0.25))
    m.bevel_box("Paint", (0, 2.4, 0), (12.4, 0.95, 0.22), 0.08)
    m.bevel_box("Trim", (0, 2.4, 0), (12.8, 1.05, 0.12), 0.03)
    return m


def barrel():
    """An oil drum with rims and a hazard band, 1.2 m across and 1.9 m tall."""
    m = Mesh()
    r, h = 0.6, 0.95
    prof = [(0, -h), (r - 0.04, -h), (r, -h + 0.04), (r, -h + 0.35), (r + 0.025, -h + 0.38), (r, -h + 0.41),
            (r, -0.25), (r, 0.25), (r, h - 0.41), (r + 0.025, h - 0.38), (r, h - 0.35), (r, h - 0.04),
            (r - 0.04, h), (0, h)]
    mats = ["Paint", "Paint", "Paint", "Steel", "Steel", "Paint", "Hazard", "Paint", "Steel", "Steel", "Paint",
            "Paint", "Steel"]
    m.revolve_y("Paint", prof, 16, mats=mats)
    m.bar("Steel", (0.3, h, 0.1), (0.3, h + 0.03, 0.1), 0.07, 6)
    return m


def rock(seed):
    """A lumpy boulder about 1 m across (an object's scale sizes it), resting on y = -0.25."""
    rng = random.Random(seed)
    m = Mesh()
    stacks, slices = 5, 8
    rings = []
    for i in range(stacks + 1):
        phi = math.pi * i / stacks
        ring = []
        for j in range(slices):
            t = 2 * math.pi * j / slices + (0.3 if i % 2 else 0)
            k = rng.uniform(0.8, 1.12) if 0 < i < stacks else 1.0
            ring.append((0.5 * k * math.sin(phi) * math.cos(t), 0.5 * math.cos(phi) * (0.75 if i < stacks else 0.5),
                         0.5 * k * math.sin(phi) * math.sin(t)))
        rings.append(ring)
    for i in range(stacks):
        for j in range(slices):
            a, b = rings[i][j], rings[i][(j + 1) % slices]
            c, d = rings[i + 1][(j + 1) % slices], rings[i + 1][j]
            centre = mul(add(add(a, b), add(c, d)), 0.25)
            n = norm(cross(sub(c, a), sub(b, d)))
            if dot(n, centre) < 0:
                n = mul(n, -1)
            m.tri("Rock", a, b, c, norm(add(n, mul(norm(centre), 0.01))))
            m.tri("Rock", a, c, d, norm(add(n, mul(norm(centre), 0.01))))
    return m


def pond(seed):
    """A water surface about 19 m across with a wavy round shore, 0.12 m thick, centred."""
    rng = random.Random(seed)
    m = Mesh()
    n = 28
    rim = []
    for k in range(n):
        t = 2 * math.pi * k / n
        r = 9.5 * (1 + 0.08 * math.sin(3 * t + rng.uniform(0, 6)) + rng.uniform(-0.04, 0.04))
        rim.append((r * math.cos(t), r * math.sin(t)))
    for k in range(n):
        (x0, z0), (x1, z1) = rim[k], rim[(k + 1) % n]
        m.tri("Paint", (0, 0.06, 0), (x0, 0.06, z0), (x1, 0.06, z1), (0, 1, 0))
        m.quad("Paint", (x0, -0.06, z0), (x1, -0.06, z1), (x1, 0.06, z1), (x0, 0.06, z0))
    return m


def cab():
    """The tractor's cab over its front axle (Paint), with windows, grille and lights."""
    m = Mesh()
    m.hexa("Paint", [(-1.0, 1.15, 1.6), (1.0, 1.15, 1.6), (1.0, 1.15, 3.6), (-1.0, 1.15, 3.6)],
           [(-0.95, 2.65, 1.65), (0.95, 2.65, 1.65), (0.95, 2.65, 3.45), (-0.95, 2.65, 3.45)], glass="Glass",
           inset=0.22)
    m.bevel_box("Paint", (0, 0.95, 2.6), (2.0, 0.5, 2.0), 0.1)
    m.bevel_box("Trim", (0, 1.5, 3.62), (1.3, 0.5, 0.05), 0.02)
    m.bevel_box("Chrome", (0, 0.65, 3.65), (2.1, 0.22, 0.16), 0.05)
    for s in (-1, 1):
        m.box("LightHead", (s * 0.8, 1.0, 3.62), (0.26, 0.16, 0.05))
        m.bar("Chrome", (s * 1.0, 1.5, 1.7), (s * 1.0, 3.2, 1.7), 0.07)  # exhaust stacks
        m.box("LightAmber", (s * 0.6, 2.72, 3.3), (0.14, 0.1, 0.1))
    return m


def trailer():
    """The tractor's frame and flat bed, from behind the cab to the tail, top at y 1.13."""
    m = Mesh()
    m.box("Trim", (0, 0.95, -0.7), (1.2, 0.35, 8.8))
    m.bevel_box("Wood", (0, 1.09, -1.75), (2.1, 0.08, 6.6), 0.02)
    for s in (-1, 1):
        m.box("Steel", (s * 1.02, 0.98, -1.75), (0.1, 0.2, 6.6))
        m.bevel_box("Trim", (s * 1.0, 0.75, -3.0), (0.25, 0.55, 2.2), 0.05)  # mudguards over the rear axles
    m.box("Steel", (0, 0.98, -5.05), (2.1, 0.2, 0.1))
    for s in (-1, 1):
        m.box("LightTail", (s * 0.85, 0.98, -5.11), (0.25, 0.12, 0.04))
    return m


def crate():
    """A 1 m wooden crate with a frame (an object's scale sizes it), centred."""
    m = Mesh()
    m.bevel_box("Wood", (0, 0, 0), (1, 1, 1), 0.03)
    for s in (-1, 1):
        for axis in range(3):
            for t in (-1, 1):
                c = [0, 0, 0]
                c[axis] = s * 0.5
                c[(axis + 1) % 3] = t * 0.44
                size = [0.06, 0.06, 0.06]
                size[axis] = 0.04
                size[(axis + 1) % 3] = 0.12
                size[(axis + 2) % 3] = 1.0
                m.box("Trim" if axis == 1 else "Wood", tuple(c), tuple(size))
    return m


def drum():
    """A 1 m tall, 1 m wide drum along +Y (an object's scale sizes it), centred."""
    m = Mesh()
    prof = [(0, -0.5), (0.47, -0.5), (0.5, -0.47), (0.5, -0.3), (0.52, -0.28), (0.5, -0.26), (0.5, 0.26),
            (0.52, 0.28), (0.5, 0.3), (0.5, 0.47), (0.47, 0.5), (0, 0.5)]
    m.revolve_y("Paint", prof, 14, mats=["Steel", "Paint", "Paint", "Steel", "Steel", "Paint", "Steel", "Steel",
                                         "Paint", "Paint", "Steel"])
    return m


def showroom():
    """The garage's stage: a round turntable on a tiled floor, a back wall with lamps."""
    m = Mesh()
    m.revolve_y("Steel", [(0, 0.12), (3.1, 0.12), (3.2, 0.06), (3.2, 0.0)], 40)
    m.revolve_y("Chrome", [(3.2, 0.0), (3.26, 0.0), (3.26, 0.1), (3.2, 0.12)], 40)
    for i in range(-5, 6):
        for j in range(-3, 5):
            mat = "Floor" if (i + j) % 2 == 0 else "Trim"
            m.quad(mat, (i * 2 - 1, 0.0, j * 2 - 1), (i * 2 + 1, 0.0, j * 2 - 1), (i * 2 + 1, 0.0, j * 2 + 1),
                   (i * 2 - 1, 0.0, j * 2 + 1), (0, 1, 0))
    m.box("Wall", (0, 3, 9.1), (22, 6, 0.2))
    for x in (-11.1, 11.1):
        m.box("Wall", (x, 3, 2), (0.2, 6, 14))
    for x in (-6, -2, 2, 6):
        m.box("LightHead", (x, 5.2, 8.98), (1.6, 0.2, 0.06))
    m.box("Paint", (0, 0.6, 8.98), (22, 0.3, 0.05))
    return m


def guide_arrow():
    """The guide arrow: a flat arrow 3 m long pointing to +Z, its top glowing yellow (it reads
    at night), on a dark outline 0.2 m wider all round; 0.2 m thick, centred."""
    shape = [(-0.35, -1.3), (0.35, -1.3), (0.35, 0.2), (1.0, 0.2), (0.0, 1.5), (-1.0, 0.2), (-0.35, 0.2)]
    grown = [(-0.5, -1.5), (0.5, -1.5), (0.5, 0.05), (1.35, 0.05), (0.0, 1.8), (-1.35, 0.05), (-0.5, 0.05)]
    m = Mesh()
    up, down = (0, 1, 0), (0, -1, 0)

    def flat(mat, pts, y, n):  # the shaft's quad and the head's triangle
        p = [(x, y, z) for x, z in pts]
        m.quad(mat, p[0], p[1], p[2], p[6], n)
        m.tri(mat, p[3], p[4], p[5], n)
        m.quad(mat, p[2], p[3], p[5], p[6], n)

    flat("LightGuide", shape, 0.1, up)
    flat("Trim", grown, 0.06, up)
    flat("Trim", grown, -0.1, down)
    for k in range(len(grown)):
        (x0, z0), (x1, z1) = grown[k], grown[(k + 1) % len(grown)]
        out = norm((z1 - z0, 0, x0 - x1))
        m.quad("Trim", (x0, -0.1, z0), (x1, -0.1, z1), (x1, 0.06, z1), (x0, 0.06, z0), out)
    return m


def models():
    out = {}
    out["guide_arrow"] = (guide_arrow(), None)
    for name, colour, _ in CARS:
        body = car(name)
        body.shift((0, -CAR_BODY_Y - 0.25, 0))  # built with the ground at 0 and the wheels 0.4 up
        out["car_" + name] = (body, colour)
    out["wheel_offroad"] = (wheel("wheel_offroad"), None)
    out["wheel_sport"] = (wheel("wheel_sport"), None)
    out["gate"] = (gate(), [1.0, 0.82, 0.1, 1])
    out["barrel"] = (barrel(), [0.85, 0.2, 0.08, 1])
    for k in range(3):
        out[f"rock{k + 1}"] = (rock(101 + k), None)
    # The cargo tractor's cab and trailer are drawn from their shapes' centres.
    tractor_cab = cab()
    tractor_cab.shift((0, -1.9, -2.6))
    out["tractor_cab"] = (tractor_cab, [0.78, 0.18, 0.12, 1])
    bed = trailer()
    bed.shift((0, -1.13, 1.75))
    out["trailer"] = (bed, None)
    out["crate"] = (crate(), None)
    out["pond"] = (pond(5), [0.16, 0.42, 0.6, 0.72])
    out["drum"] = (drum(), [0.2, 0.45, 0.7, 1])
    out["showroom"] = (showroom(), [0.93, 0.62, 0.15, 1])
    return out


# ------------------------------------------------------------------ glTF


def r4(v):
    return round(v, 4)


def to_gltf(p):
    """A point or direction of the world (left-handed) in glTF's right-handed space."""
    return (-p[0], p[1], p[2])


def gltf(name, mesh, paint):
    """One node with one mesh: a primitive per material, positions and normals as floats,
    indices as unsigned shorts (or ints for big meshes), all in one embedded buffer."""
    blob = bytearray()
    views, accessors, prims, materials = [], [], [], []

    def view(data, target):
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data), "target": target})
        blob.extend(data)
        return len(views) - 1

    for mat in sorted(mesh.parts):
        pos, nor, idx = mesh.parts[mat]
        pos = [tuple(r4(c) for c in to_gltf(p)) for p in pos]
        nor = [to_gltf(n) for n in nor]
        idx = [idx[t + k] for t in range(0, len(idx), 3) for k in (0, 2, 1)]  # the mirror reverses the winding
        lo = [min(p[k] for p in pos) for k in range(3)]
        hi = [max(p[k] for p in pos) for k in range(3)]
        pv = view(b"".join(struct.pack("<3f", *p) for p in pos), 34962)
        nv = view(b"".join(struct.pack("<3f", *(r4(c) for c in n)) for n in nor), 34962)
        big = len(pos) > 65535
        iv = view(struct.pack("<%d%s" % (len(idx), "I" if big else "H"), *idx), 34963)
        accessors.append({"bufferView": pv, "componentType": 5126, "count": len(pos), "type": "VEC3",
                          "min": lo, "max": hi})
        accessors.append({"bufferView": nv, "componentType": 5126, "count": len(nor), "type": "VEC3"})
        accessors.append({"bufferView": iv, "componentType": 5125 if big else 5123, "count": len(idx),
                          "type": "SCALAR"})
        colour, emissive = MATERIALS[mat]
        if mat == "Paint" and paint:
            colour = paint
        material = {"name": mat, "pbrMetallicRoughness": {"baseColorFactor": colour, "metallicFactor": 0.0,
                                                          "roughnessFactor": 0.8}}
        if emissive:
            material["pbrMetallicRoughness"]["baseColorFactor"] = [0, 0, 0, 1]
            material["emissiveFactor"] = emissive
        materials.append(material)
        prims.append({"attributes": {"POSITION": len(accessors) - 3, "NORMAL": len(accessors) - 2},
                      "indices": len(accessors) - 1, "material": len(materials) - 1})
    return {
        "asset": {"version": "2.0", "generator": "tools/gen_models.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": name, "mesh": 0}],
        "meshes": [{"name": name, "primitives": prims}],
        "materials": materials,
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(blob)).decode()}],
    }


# ------------------------------------------------------------------ test models


def png(w, h, pixels):
    """An RGBA8 PNG of w x h pixels (rows top to bottom, each pixel (r, g, b, a))."""
    rows = b"".join(b"\0" + bytes(c for p in pixels[y * w:(y + 1) * w] for c in p) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def jpeg_blocks(colours):
    """A baseline JPEG of 8 x 8 blocks each of one colour (colours: rows of (r, g, b)),
    no subsampling, every quantiser 1, the standard Huffman tables: each block is its
    DC difference and an end of block."""
    bh, bw = len(colours), len(colours[0])
    dc_bits = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]  # luminance DC, values 0..11
    dc_bits_c = [0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0]  # chrominance DC
    ac_bits = [0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D]
    ac_vals = bytes([0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
                     0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52,
                     0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25,
                     0x26, 0x27, 0x28, 0x29, 0x2A, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45,
                     0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64,
                     0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83,
                     0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
                     0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6,
                     0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3,
                     0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8,
                     0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA])
    ac_bits_c = [0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77]

    def codes(bits):
        out, code = [], 0
        for n in range(1, 17):
            for _ in range(bits[n - 1]):
                out.append((code, n))
                code += 1
            code <<= 1
        return out

    dc = [codes(dc_bits), codes(dc_bits_c)]
    # The end of block is AC value 0x00: the 4th luminance code, the 1st chrominance code.
    eob = [codes(ac_bits)[3], codes(ac_bits_c)[0]]
    bitbuf = []

    def put(code, n):
        bitbuf.extend((code >> (n - 1 - k)) & 1 for k in range(n))

    prev = [0, 0, 0]
    for by in range(bh):
        for bx in range(bw):
            r, g, b = colours[by][bx]
            ycc = (0.299 * r + 0.587 * g + 0.114 * b, 128 - 0.168736 * r - 0.331264 * g + 0.5 * b,
                   128 + 0.5 * r - 0.418688 * g - 0.081312 * b)
            for ci in range(3):
                value = int(round(8 * (ycc[ci] - 128)))
                diff = value - prev[ci]
                prev[ci] = value
                size = abs(diff).bit_length()
                put(*dc[min(ci, 1)][size])
                if size:
                    put(diff if diff > 0 else diff + (1 << size) - 1, size)
                put(*eob[min(ci, 1)])
    while len(bitbuf) % 8:
        bitbuf.append(1)
    scan = bytearray()
    for i in range(0, len(bitbuf), 8):
        byte = int("".join(map(str, bitbuf[i:i + 8])), 2)
        scan.append(byte)
        if byte == 0xFF:
            scan.append(0)

    def seg(marker, data):
        return bytes([0xFF, marker]) + struct.pack(">H", len(data) + 2) + data

    dqt = seg(0xDB, b"\0" + bytes([1] * 64))
    sof = seg(0xC0, struct.pack(">BHHB", 8, bh * 8, bw * 8, 3) + bytes([1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0]))
    dht = seg(0xC4, b"\x00" + bytes(dc_bits) + bytes(range(12)) + b"\x01" + bytes(dc_bits_c) + bytes(range(12)) +
              b"\x10" + bytes(ac_bits) + ac_vals + b"\x11" + bytes(ac_bits_c) + bytes(sum(ac_bits_c)))
    sos = seg(0xDA, bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]))
    return b"\xFF\xD8" + dqt + sof + dht + sos + bytes(scan) + b"\xFF\xD9"


class Gltf:
    """A glTF file put together an accessor at a time, its data in one buffer."""

    def __init__(self):
        self.blob = bytearray()
        self.doc = {"asset": {"version": "2.0", "generator": "tools/gen_models.py"}, "scene": 0,
                    "scenes": [{"nodes": []}], "nodes": [], "meshes": [], "accessors": [], "bufferViews": [],
                    "materials": []}

    def view(self, data, target=None):
        while len(self.blob) % 4:
            self.blob.append(0)
        v = {"buffer": 0, "byteOffset": len(self.blob), "byteLength": len(data)}
        if target:
            v["target"] = target
        self.blob.extend(data)
        self.doc["bufferViews"].append(v)
        return len(self.doc["bufferViews"]) - 1

    def accessor(self, rows, kind="VEC3", ctype=5126, normalized=False, target=34962, **extra):
        fmt = {5126: "f", 5121: "B", 5123: "H", 5125: "I"}[ctype]
        flat = [c for r in rows for c in (r if isinstance(r, (tuple, list)) else (r,))]
        a = {"bufferView": self.view(struct.pack("<%d%s" % (len(flat), fmt), *flat), target), "componentType": ctype,
             "count": len(rows), "type": kind}
        if normalized:
            a["normalized"] = True
        if kind == "VEC3" and ctype == 5126 and target == 34962:
            a["min"] = [min(r[k] for r in rows) for k in range(3)]
            a["max"] = [max(r[k] for r in rows) for k in range(3)]
        a.update(extra)
        self.doc["accessors"].append(a)
        return len(self.doc["accessors"]) - 1

    def material(self, **m):
        self.doc["materials"].append(m)
        return len(self.doc["materials"]) - 1

    def mesh(self, *prims, **node):
        self.doc["meshes"].append({"primitives": list(prims)})
        node["mesh"] = len(self.doc["meshes"]) - 1
        self.doc["nodes"].append(node)
        self.doc["scenes"][0]["nodes"].append(len(self.doc["nodes"]) - 1)
        return node["mesh"]

    def image(self, data, mime="image/png", inside=True, uri=None):
        """An image in the buffer (inside), or named by uri (a data URI or a file beside)."""
        img = {"bufferView": self.view(data), "mimeType": mime} if inside else {"uri": uri}
        self.doc.setdefault("images", []).append(img)
        self.doc.setdefault("samplers", []).append({"magFilter": 9728, "minFilter": 9728, "wrapS": 33071, "wrapT": 33071})
        self.doc.setdefault("textures", []).append({"sampler": len(self.doc["samplers"]) - 1,
                                                    "source": len(self.doc["images"]) - 1})
        return len(self.doc["textures"]) - 1

    def gltf(self):
        d = dict(self.doc, buffers=[{"byteLength": len(self.blob), "uri": "data:application/octet-stream;base64," +
                                     base64.b64encode(bytes(self.blob)).decode()}])
        return (json.dumps(d, separators=(",", ":")) + "\n").encode()

    def glb(self):
        while len(self.blob) % 4:
            self.blob.append(0)
        d = dict(self.doc, buffers=[{"byteLength": len(self.blob)}])
        text = json.dumps(d, separators=(",", ":")).encode()
        text += b" " * (-len(text) % 4)
        body = struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(self.blob), 0x004E4942) + self.blob
        return struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + bytes(body)


# A quad of 1 m facing glTF +Z (its front), the texture upright on it.
QUAD = [(-0.5, -0.5, 0), (0.5, -0.5, 0), (0.5, 0.5, 0), (-0.5, 0.5, 0)]
QUAD_UV = [(0, 1), (1, 1), (1, 0), (0, 0)]
# The test picture: red top left, green top right, blue bottom left, white bottom right.
QUADRANTS = [[(230, 20, 20), (20, 200, 20)], [(20, 20, 230), (240, 240, 240)]]


def textured_quad(image, mime, inside, uri=None):
    g = Gltf()
    tex = g.image(image, mime, inside, uri)
    mat = g.material(name="Picture", pbrMetallicRoughness={"baseColorTexture": {"index": tex}, "baseColorFactor": [1, 1, 1, 1]})
    g.mesh({"attributes": {"POSITION": g.accessor(QUAD), "TEXCOORD_0": g.accessor(QUAD_UV, "VEC2")},
            "indices": g.accessor([0, 1, 2, 0, 2, 3], "SCALAR", 5123, target=34963), "material": mat})
    return g


def box_faces():
    """A 1 m box, four vertices a face (+X, -X, +Y, -Y, +Z, -Z), counter-clockwise from outside."""
    pos, nor, idx = [], [], []
    for axis in range(3):
        for s in (1, -1):
            n = [0, 0, 0]
            n[axis] = s
            u, v = [0, 0, 0], [0, 0, 0]
            u[(axis + 1) % 3] = 0.5
            v[(axis + 2) % 3] = 0.5 * s
            base = len(pos)
            for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                pos.append(tuple(n[k] * 0.5 + a * u[k] + b * v[k] for k in range(3)))
                nor.append(tuple(n))
            idx += [base, base + 1, base + 2, base, base + 2, base + 3]
    return pos, nor, idx


# Face colours of the test boxes, in box_faces() order: +Z (the front) red, -Z blue.
BOX_COLOURS = [(255, 255, 0, 255), (0, 255, 255, 255), (255, 255, 255, 255), (64, 64, 64, 255), (255, 0, 0, 255),
               (0, 0, 255, 255)]


def coloured_box(g, **node):
    pos, nor, idx = box_faces()
    cols = [c for c in BOX_COLOURS for _ in range(4)]
    mat = g.material(name="Painted", pbrMetallicRoughness={"baseColorFactor": [1, 0.5, 1, 1]})
    g.mesh({"attributes": {"POSITION": g.accessor(pos), "NORMAL": g.accessor(nor),
                           "COLOR_0": g.accessor(cols, "VEC4", 5121, normalized=True)},
            "indices": g.accessor(idx, "SCALAR", 5123, target=34963), "material": mat}, **node)


def fixtures():
    out = {}
    picture = png(2, 2, [(*c, 255) for row in QUADRANTS for c in row])
    out["textured_quad.gltf"] = textured_quad(picture, "image/png", False,
                                              "data:image/png;base64," + base64.b64encode(picture).decode()).gltf()
    out["textured_quad.glb"] = textured_quad(picture, "image/png", True).glb()
    out["textured_quad_jpeg.gltf"] = textured_quad(None, None, False, "textured_quad_jpeg.jpg").gltf()
    out["textured_quad_jpeg.jpg"] = jpeg_blocks(QUADRANTS)
    g = Gltf()
    coloured_box(g)
    out["coloured_box.gltf"] = g.gltf()
    # The glTF sample's triangle: the right angle at the origin, front +Z, no normals.
    g = Gltf()
    g.mesh({"attributes": {"POSITION": g.accessor([(0, 0, 0), (1, 0, 0), (0, 1, 0)])}})
    out["chirality.gltf"] = g.gltf()
    # The same box twice: as it is on the right (glTF -X, the viewer's right seen
    # from the front) and mirrored by a negative scale on the left.
    g = Gltf()
    coloured_box(g, translation=[-1, 0, 0])
    g.doc["nodes"].append({"mesh": 0, "translation": [1, 0, 0], "scale": [-1, 1, 1]})
    g.doc["scenes"][0]["nodes"].append(1)
    out["negative_scale.gltf"] = g.gltf()
    # Two triangles side by side facing +Z: the left one (glTF +X) double-sided.
    g = Gltf()
    two = g.material(name="Both", doubleSided=True, pbrMetallicRoughness={"baseColorFactor": [0.1, 0.8, 0.1, 1]})
    one = g.material(name="Front", pbrMetallicRoughness={"baseColorFactor": [0.8, 0.1, 0.8, 1]})
    g.mesh({"attributes": {"POSITION": g.accessor([(0.1, -0.5, 0), (1.1, -0.5, 0), (0.6, 0.5, 0)])}, "material": two},
           {"attributes": {"POSITION": g.accessor([(-1.1, -0.5, 0), (-0.1, -0.5, 0), (-0.6, 0.5, 0)])}, "material": one})
    out["double_sided.gltf"] = g.gltf()
    # A strip of three quads along the bottom (not indexed) and a fan of six
    # triangles round a point above it (indexed), all facing +Z.
    g = Gltf()
    strip = [(x * 0.5 - 0.75, y * 0.4 - 0.8, 0) for x in range(4) for y in (1, 0)]
    fan = [(0, 0.4, 0)] + [(0.4 * math.cos(t * math.pi / 3), 0.4 + 0.4 * math.sin(t * math.pi / 3), 0) for t in range(6)]
    g.mesh({"attributes": {"POSITION": g.accessor(strip)}, "mode": 5},
           {"attributes": {"POSITION": g.accessor(fan)}, "indices": g.accessor([0, 1, 2, 3, 4, 5, 6, 1], "SCALAR", 5121,
                                                                              target=34963), "mode": 6})
    out["strip_fan.gltf"] = g.gltf()
    # A flat strip of 8 columns whose sparse values lift columns 2, 3 and 6, 7 by 0.6 m: two steps.
    g = Gltf()
    flat = [(x * 0.25 - 1, y * 0.3 - 0.5, 0) for x in range(8) for y in (1, 0)]
    lifted = [k for k in range(16) if k // 2 in (2, 3, 6, 7)]
    sparse = {"count": len(lifted),
              "indices": {"bufferView": g.view(struct.pack("<%dH" % len(lifted), *lifted)), "componentType": 5123},
              "values": {"bufferView": g.view(b"".join(struct.pack("<3f", flat[k][0], flat[k][1] + 0.6, 0)
                                                        for k in lifted))}}
    g.mesh({"attributes": {"POSITION": g.accessor(flat, sparse=sparse)}, "mode": 5})
    g.doc["accessors"][0]["max"][1] += 0.6
    out["sparse.gltf"] = g.gltf()
    # A lamp: a black box glowing orange at twice its emissive colour.
    g = Gltf()
    pos, nor, idx = box_faces()
    lamp = g.material(name="Lamp", pbrMetallicRoughness={"baseColorFactor": [0, 0, 0, 1]}, emissiveFactor=[1, 0.5, 0],
                      extensions={"KHR_materials_emissive_strength": {"emissiveStrength": 2}})
    g.mesh({"attributes": {"POSITION": g.accessor(pos), "NORMAL": g.accessor(nor)},
            "indices": g.accessor(idx, "SCALAR", 5123, target=34963), "material": lamp})
    g.doc["extensionsUsed"] = ["KHR_materials_emissive_strength"]
    out["emissive_lamp.gltf"] = g.gltf()
    # Three quads left to right (glTF +X to -X): OPAQUE at a base alpha of 0.2
    # (drawn solid), MASK at 0.5 over a picture whose left half is clear, BLEND at 0.5.
    g = Gltf()
    half = png(2, 1, [(250, 250, 250, 0), (250, 250, 250, 255)])
    tex = g.image(half)
    mats = [g.material(name="Opaque", pbrMetallicRoughness={"baseColorFactor": [0.9, 0.9, 0.1, 0.2]}),
            g.material(name="Mask", alphaMode="MASK", alphaCutoff=0.5,
                       pbrMetallicRoughness={"baseColorFactor": [0.9, 0.9, 0.1, 1], "baseColorTexture": {"index": tex}}),
            g.material(name="Blend", alphaMode="BLEND", pbrMetallicRoughness={"baseColorFactor": [0.9, 0.9, 0.1, 0.5]})]
    uv = g.accessor(QUAD_UV, "VEC2")
    idx = g.accessor([0, 1, 2, 0, 2, 3], "SCALAR", 5123, target=34963)
    for k, mat in enumerate(mats):
        g.mesh({"attributes": {"POSITION": g.accessor([(x + 1.2 * (1 - k), y, z) for x, y, z in QUAD]),
                               "TEXCOORD_0": uv}, "indices": idx, "material": mat})
    out["alpha_modes.gltf"] = g.gltf()
    # A triangle with a line and points beside it: the triangle is drawn, the rest left out.
    g = Gltf()
    tri = g.accessor([(0, 0, 0), (1, 0, 0), (0, 1, 0)])
    g.mesh({"attributes": {"POSITION": tri}}, {"attributes": {"POSITION": tri}, "mode": 1},
           {"attributes": {"POSITION": tri}, "mode": 0})
    out["lines_and_points.gltf"] = g.gltf()
    return out


def write_outputs(outputs, tool, describe=lambda data: f"{len(data)} bytes"):
    """Writes each (path, bytes) of outputs, or with --check lists those that differ; the exit code."""
    stale = []
    for path, data in outputs:
        if "--check" in sys.argv:
            if not path.exists() or path.read_bytes() != data:
                stale.append(path.name)
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        print(f"{path.relative_to(ROOT)}: {describe(data)}")
    if stale:
        print(f"not what {tool} makes: " + ", ".join(stale) + "; run it and commit the result")
        return 1
    return 0


def main():
    made = models()
    outputs = [(OUT / f"{name}.gltf", (json.dumps(gltf(name, mesh, paint), separators=(",", ":")) + "\n").encode())
               for name, (mesh, paint) in made.items()]
    outputs += [(FIXTURES / name, data) for name, data in fixtures().items()]
    return write_outputs(outputs, "tools/gen_models.py")


if __name__ == "__main__":
    sys.exit(main())
