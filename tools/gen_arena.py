#!/usr/bin/env python3
"""Generates content/scenes/arena.json: the arena level scene with its 15 levels.

Each level is laid out from its own seed, so the output is the same on every run:
a 320 m square of terrain, a winding chain of checkpoint gates that ends at the
finish, ponds (water volumes) and explosive barrels (fail objects) off the
driving line, rocks, props and a landmark, and a fence round the edge.

Each level is in one of six settings (SETTINGS: dunes, canyon, oasis, salt flat,
badlands, scrub), each with its own ground shapes, colours, props and landmark;
no two levels in a row share one. The hazards grow with the level (HAZARDS):
on levels 1 to 3 no pond, barrel or rock lies within 25 m of the straight line
between consecutive checkpoints; later the ponds and barrels come closer and
more of them. The countdowns (LEVEL_TIME) are fixed; the chain of each level is
kept short enough for the slowest vehicle to finish inside it.

Usage: tools/gen_arena.py [--check]   (--check: fail if the committed file differs)
"""
import json
import math
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from gen_models import CAR_BODY_Y, CARS, TYRE_DIAMETER, TYRE_WIDTH  # noqa: E402  the garage's cars, the same files
import scene_build  # noqa: E402
from scene_build import rect  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "scenes" / "arena.json"

LEVELS = 15
TERRAIN_SIZE = 320.0
GRID = 41  # samples a side: 8 m apart
HALF = TERRAIN_SIZE / 2
BOUND = 118.0  # the driving line stays this far from the centre
# The countdown of each level, in seconds (level index 2 has 60 s).
LEVEL_TIME = [30, 35, 60, 50, 45, 45, 55, 50, 50, 55, 55, 60, 65, 65, 65]
SLOWEST = 11.0  # m/s: the slowest vehicle's pace round a chain, with 10 s to spare
EASY_LEVELS = 3  # levels 1 to 3: nothing to hit near the line
EASY_CLEARANCE = 25.0  # m from the line to any pond edge, barrel or rock on them
# A pond: a hollow POND_DIP deep (POND_WIDTH its spread), water POND_DEPTH over its
# bottom, so its shore meets the surface model's rim (9.5 m) and a car in it
# stands half out of the water.
POND_DIP, POND_WIDTH, POND_DEPTH = 1.9, 8.8, 0.9
GATE_SIZE = [12, 5, 3]

# The garage's vehicles: speed, acceleration, power, mass; their looks are CARS.
VEHICLES = [
    (28, 35, 20, 1150),
    (45, 32, 40, 1250),
    (40, 50, 55, 1350),
    (45, 55, 60, 1400),
    (60, 55, 75, 1450),
]


def r2(v):
    return round(v, 2)


def vec(x, y, z):
    return [r2(x), r2(y), r2(z)]


# ------------------------------------------------------------------ layout


def seg_dist(p, a, b):
    """Distance from point p to segment ab (2D)."""
    ax, az = a
    bx, bz = b
    px, pz = p
    dx, dz = bx - ax, bz - az
    l2 = dx * dx + dz * dz
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (pz - az) * dz) / l2))
    qx, qz = ax + t * dx, az + t * dz
    return math.hypot(px - qx, pz - qz)


def seg_seg_dist(a, b, c, d):
    return min(seg_dist(a, c, d), seg_dist(b, c, d), seg_dist(c, a, b), seg_dist(d, a, b))


def make_path(rng, stops, seg_min, seg_max):
    """Start point plus `stops` points: a winding line that never comes near itself."""
    for _ in range(5000):
        start = (rng.uniform(-90, 90), rng.uniform(-90, 90))
        heading = rng.uniform(0, 2 * math.pi)
        pts = [start]
        for k in range(stops):
            for _try in range(8):  # a few turns to choose from at each corner
                turn = 0.0 if k == 0 else math.radians(rng.uniform(25, 75)) * rng.choice([-1, 1])
                length = rng.uniform(seg_min, seg_max)
                h = heading + turn
                p = (pts[-1][0] + length * math.sin(h), pts[-1][1] + length * math.cos(h))
                if abs(p[0]) > BOUND or abs(p[1]) > BOUND:
                    continue
                if any(seg_seg_dist(pts[-1], p, pts[j], pts[j + 1]) < 36 for j in range(len(pts) - 2)):
                    continue
                heading = h
                pts.append(p)
                break
            else:
                break
        if len(pts) == stops + 1:
            return pts
    raise RuntimeError("no path found")


def path_dist(p, pts):
    return min(seg_dist(p, pts[j], pts[j + 1]) for j in range(len(pts) - 1))


def place_away(rng, pts, min_path, avoid, min_avoid, near_path=None):
    """A point at least min_path from the line and min_avoid from the points in avoid."""
    for _ in range(5000):
        if near_path is not None:
            j = rng.randrange(len(pts) - 1)
            a, b = pts[j], pts[j + 1]
            t = rng.uniform(0.35, 0.65)
            mx, mz = a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])
            dx, dz = b[0] - a[0], b[1] - a[1]
            n = math.hypot(dx, dz)
            side = rng.choice([-1, 1]) * rng.uniform(*near_path)
            p = (mx - dz / n * side, mz + dx / n * side)
        else:
            p = (rng.uniform(-HALF + 12, HALF - 12), rng.uniform(-HALF + 12, HALF - 12))
        if abs(p[0]) > HALF - 10 or abs(p[1]) > HALF - 10:
            continue
        if path_dist(p, pts) < min_path:
            continue
        if any(math.hypot(p[0] - q[0], p[1] - q[1]) < min_avoid for q in avoid):
            continue
        return p
    raise RuntimeError("no free place")


# ------------------------------------------------------------------ settings

# What makes a setting: ground colour, the fence's and the rocks' colours, the
# shape of the ground (`waves`: amplitude of the long swell; `hills`: count,
# height and width ranges; `ridges`: dune ridges, amplitude and spacing; `walls`:
# canyon walls rising beside the driving line; `mesas`: tall hills far off the
# line), how many rocks, and the props and landmark it is dressed with.
SETTINGS = {
    "dunes": dict(ground=[0.9, 0.73, 0.45, 1], fence=[0.72, 0.56, 0.34, 1], rock=[0.74, 0.6, 0.42, 1],
                  waves=1.0, hills=(5, 7, 2.0, 5.0, 25, 45), ridges=(2.6, 15.0), walls=0, mesas=0, rocks=3,
                  props=("tuft", 14), landmark="tower"),
    "canyon": dict(ground=[0.74, 0.42, 0.26, 1], fence=[0.5, 0.28, 0.18, 1], rock=[0.62, 0.33, 0.22, 1],
                   waves=0.8, hills=(4, 6, 1.5, 3.5, 15, 30), ridges=(0, 1), walls=13.0, mesas=0, rocks=10,
                   props=("boulder", 12), landmark="arch"),
    "oasis": dict(ground=[0.78, 0.66, 0.44, 1], fence=[0.45, 0.34, 0.22, 1], rock=[0.6, 0.52, 0.4, 1],
                  waves=1.2, hills=(6, 8, 1.5, 4.0, 18, 40), ridges=(0, 1), walls=0, mesas=0, rocks=4,
                  props=("palm", 10), landmark="tents"),
    "saltflat": dict(ground=[0.93, 0.92, 0.88, 1], fence=[0.55, 0.55, 0.58, 1], rock=[0.7, 0.68, 0.66, 1],
                     waves=0.25, hills=(2, 3, 0.5, 1.2, 30, 50), ridges=(0, 1), walls=0, mesas=4, rocks=3,
                     props=("pole", 12), landmark="mast"),
    "badlands": dict(ground=[0.55, 0.45, 0.43, 1], fence=[0.35, 0.3, 0.3, 1], rock=[0.46, 0.38, 0.36, 1],
                     waves=1.6, hills=(14, 18, 1.5, 4.5, 8, 16), ridges=(0, 1), walls=0, mesas=0, rocks=8,
                     props=("deadtree", 10), landmark="hoodoos"),
    "scrub": dict(ground=[0.62, 0.6, 0.4, 1], fence=[0.42, 0.36, 0.24, 1], rock=[0.55, 0.5, 0.42, 1],
                  waves=1.5, hills=(7, 10, 2.0, 6.0, 18, 45), ridges=(0, 1), walls=0, mesas=0, rocks=6,
                  props=("bush", 16), landmark="windmill"),
}
# One setting a level; no two in a row alike.
LEVEL_SETTING = ["oasis", "dunes", "saltflat", "canyon", "scrub", "badlands", "dunes", "oasis", "canyon",
                 "saltflat", "badlands", "scrub", "canyon", "dunes", "badlands"]


def lerp(a, b, t):
    return a + (b - a) * t


def hazards(index):
    """Ponds, barrels, and how far from the line (centre to line, m) they lie, growing with the level."""
    if index < EASY_LEVELS:
        return dict(ponds=1, barrels=2, pond_off=(44, 60), barrel_off=(30, 40))
    t = (index - EASY_LEVELS) / (LEVELS - 1 - EASY_LEVELS)
    return dict(ponds=2 + round(2 * t), barrels=2 + round(5 * t),
                pond_off=(r2(lerp(30, 19, t)), r2(lerp(40, 24, t))), barrel_off=(r2(lerp(15, 6, t)), r2(lerp(18, 7.5, t))))


class Ground:
    """The setting's ground shapes, with ponds pressed into them."""

    def __init__(self, rng, setting, pts):
        self.setting = setting
        self.pts = pts
        self.phase = (rng.uniform(0, 6.28), rng.uniform(0, 6.28))
        count_lo, count_hi, amp_lo, amp_hi, sig_lo, sig_hi = setting["hills"]
        self.hills = [
            (rng.uniform(-HALF, HALF), rng.uniform(-HALF, HALF), rng.uniform(amp_lo, amp_hi), rng.uniform(sig_lo, sig_hi))
            for _ in range(rng.randint(count_lo, count_hi))
        ]
        self.ridge_dir = rng.uniform(0, math.pi)
        self.mesas = []
        for _ in range(setting["mesas"]):
            p = place_away(rng, pts, 70, [q[:2] for q in self.mesas], 60)
            self.mesas.append((p[0], p[1], rng.uniform(9, 14), rng.uniform(10, 15)))
        self.scale = 1.0
        self.ponds = []

    def shapes(self, x, z):
        """The part of the height that may be softened to keep the line drivable."""
        s = self.setting
        h = s["waves"] * math.sin(x / 37 + self.phase[0]) * math.cos(z / 29 + self.phase[1])
        for cx, cz, amp, sig in self.hills:
            h += amp * math.exp(-((x - cx) ** 2 + (z - cz) ** 2) / (2 * sig * sig))
        amp, spacing = s["ridges"]
        if amp:
            u = x * math.cos(self.ridge_dir) + z * math.sin(self.ridge_dir)
            h += amp * (0.5 + 0.5 * math.sin(u / spacing + self.phase[0])) ** 2
        return h

    def fixed(self, x, z):
        """Canyon walls and mesas: far enough off the line to stay whole."""
        h = 0.0
        if self.setting["walls"]:
            d = path_dist((x, z), self.pts)
            t = max(0.0, min(1.0, (d - 26) / 24))
            h += self.setting["walls"] * t * t * (3 - 2 * t)
        for cx, cz, amp, sig in self.mesas:
            r = math.hypot(x - cx, z - cz) / sig
            h += amp / (1 + r ** 6)  # steep sides, a flat top
        return h

    def raw(self, x, z):
        h = self.shapes(x, z) * self.scale + self.fixed(x, z)
        for cx, cz in self.ponds:
            h -= POND_DIP * math.exp(-((x - cx) ** 2 + (z - cz) ** 2) / (2 * POND_WIDTH * POND_WIDTH))
        return h + 3.0

    def grid(self):
        step = TERRAIN_SIZE / (GRID - 1)
        return [[r2(self.raw(-HALF + c * step, -HALF + r * step)) for c in range(GRID)] for r in range(GRID)]

    def height(self, g, x, z):
        """Bilinear height of the sampled grid, as the Terrain component reads it."""
        step = TERRAIN_SIZE / (GRID - 1)
        fx = max(0.0, min(GRID - 1.0, (x + HALF) / step))
        fz = max(0.0, min(GRID - 1.0, (z + HALF) / step))
        x0, z0 = min(int(fx), GRID - 2), min(int(fz), GRID - 2)
        tx, tz = fx - x0, fz - z0
        h00, h10 = g[z0][x0], g[z0][x0 + 1]
        h01, h11 = g[z0 + 1][x0], g[z0 + 1][x0 + 1]
        return (h00 * (1 - tx) + h10 * tx) * (1 - tz) + (h01 * (1 - tx) + h11 * tx) * tz


def max_slope(ground, g, pts):
    worst = 0.0
    for j in range(len(pts) - 1):
        a, b = pts[j], pts[j + 1]
        n = max(2, int(math.hypot(b[0] - a[0], b[1] - a[1]) / 2))
        for k in range(n + 1):
            x = a[0] + (b[0] - a[0]) * k / n
            z = a[1] + (b[1] - a[1]) * k / n
            for dx, dz in ((2, 0), (0, 2)):
                s = abs(ground.height(g, x + dx, z + dz) - ground.height(g, x - dx, z - dz)) / 4
                worst = max(worst, s)
    return math.degrees(math.atan(worst))


# ------------------------------------------------------------------ scene objects


def obj(name, components=None, children=None, position=None, rotation=None, tag=None, active=True, scale=None):
    """The arena file's objects: tag, active, position, rotation, scale in that order, and no empty lists."""
    return scene_build.obj(name, components or (), children or (), empty_components=False, tag=tag or None,
                           active=active, position=position, rotation=rotation, scale=scale)


def comp(type_, **fields):
    return scene_build.comp(type_, empty_fields=False, **fields)


def shape(kind, size, color, model=None, **extra):
    if model:
        extra["model"] = f"models/{model}.gltf"
    return comp("Shape", kind=kind, size=size, color=color, **extra)


def gate(name, tag, pos, yaw, ground_y, finish, active):
    banner = [0.1, 0.75, 0.25, 1] if finish else [1.0, 0.82, 0.1, 1]
    components = [comp("BoxCollider", isTrigger=True, size=GATE_SIZE),
                  shape("Box", GATE_SIZE, [banner[0], banner[1], banner[2], 0.1])]
    if finish:
        components.append(comp("OffGame", FireObj=finish))
    return obj(name, components, tag=tag, active=active, position=vec(pos[0], ground_y + 2.0, pos[1]),
               rotation=vec(0, yaw, 0), children=[
                   obj("Frame", [shape("Box", [13.0, 5.2, 0.45], banner, "gate")]),
               ])


def prop(kind, name, p, y, rng):
    """A small piece of dressing: looks only, except a trunk or pole one can hit."""
    yaw = vec(0, rng.uniform(0, 360), 0)
    pos = vec(p[0], y, p[1])
    if kind == "palm":
        tall = rng.uniform(5.5, 7.5)
        return obj(name, [comp("BoxCollider", size=[0.6, tall, 0.6], center=[0, tall / 2, 0])], position=pos,
                   rotation=yaw, children=[
                       obj("Trunk", [shape("Cylinder", [0.5, tall, 0.5], [0.45, 0.32, 0.2, 1])], position=vec(0, tall / 2, 0),
                           rotation=vec(4, 0, 0)),
                       obj("Crown", [shape("Sphere", [4.2, 1.1, 4.2], [0.2, 0.5, 0.18, 1])], position=vec(0, tall, 0.3))])
    if kind == "tuft":
        return obj(name, [shape("Sphere", [1.6, 0.7, 1.6], [0.68, 0.66, 0.3, 1])], position=vec(p[0], y + 0.2, p[1]))
    if kind == "boulder":
        s = rng.uniform(1.2, 2.4)
        return obj(name, [shape("Box", [1, 1, 1], [0.58, 0.31, 0.2, 1], f"rock{rng.randint(1, 3)}")], position=pos,
                   rotation=yaw, scale=vec(s, s * 0.8, s))
    if kind == "pole":
        return obj(name, [comp("BoxCollider", size=[0.3, 3, 0.3], center=[0, 1.5, 0])], position=pos, children=[
            obj("Post", [shape("Cylinder", [0.22, 3.0, 0.22], [0.92, 0.92, 0.92, 1])], position=vec(0, 1.5, 0)),
            obj("Band", [shape("Cylinder", [0.26, 0.6, 0.26], [0.85, 0.15, 0.1, 1])], position=vec(0, 2.6, 0))])
    if kind == "deadtree":
        tall = rng.uniform(3.5, 5.0)
        return obj(name, [comp("BoxCollider", size=[0.5, tall, 0.5], center=[0, tall / 2, 0])], position=pos,
                   rotation=yaw, children=[
                       obj("Trunk", [shape("Cylinder", [0.35, tall, 0.35], [0.33, 0.28, 0.24, 1])], position=vec(0, tall / 2, 0)),
                       obj("Branch", [shape("Box", [0.2, 2.2, 0.2], [0.33, 0.28, 0.24, 1])],
                           position=vec(0.7, tall * 0.75, 0), rotation=vec(0, 0, -40))])
    if kind == "bush":
        s = rng.uniform(1.4, 2.6)
        return obj(name, [shape("Sphere", [s, s * 0.65, s], [0.36, 0.45, 0.2, 1])], position=vec(p[0], y + s * 0.2, p[1]))
    raise ValueError(kind)


def landmark(kind, p, y, rng):
    """The setting's one big thing, off the line, that the player sees from afar."""
    yaw = vec(0, rng.uniform(0, 360), 0)
    pos = vec(p[0], y, p[1])
    parts = []
    if kind == "tower":  # a ruined watchtower
        parts = [("Wall", "Cylinder", [7, 13, 7], [0.76, 0.6, 0.42, 1], (0, 6.5, 0)),
                 ("Broken", "Box", [3.5, 3, 3], [0.76, 0.6, 0.42, 1], (1.6, 14, 0))]
    elif kind == "arch":  # a natural stone arch
        parts = [("Left", "Box", [5, 15, 5], [0.66, 0.35, 0.22, 1], (-9, 7.5, 0)),
                 ("Right", "Box", [5, 15, 5], [0.66, 0.35, 0.22, 1], (9, 7.5, 0)),
                 ("Span", "Box", [23, 4, 5], [0.7, 0.38, 0.24, 1], (0, 16, 0))]
    elif kind == "tents":  # a camp of round tents
        parts = [("Tent1", "Sphere", [7, 5, 7], [0.88, 0.84, 0.74, 1], (0, 0.8, 0)),
                 ("Tent2", "Sphere", [5, 4, 5], [0.72, 0.3, 0.22, 1], (7, 0.6, 3)),
                 ("Mast", "Cylinder", [0.3, 8, 0.3], [0.4, 0.3, 0.2, 1], (0, 4, 0))]
    elif kind == "mast":  # a radio mast on the flat
        parts = [("Mast", "Box", [0.8, 30, 0.8], [0.85, 0.2, 0.15, 1], (0, 15, 0)),
                 ("Hut", "Box", [4, 3, 4], [0.75, 0.75, 0.78, 1], (3.5, 1.5, 0)),
                 ("Dish", "Cylinder", [3, 0.4, 3], [0.9, 0.9, 0.9, 1], (0, 24, 0))]
    elif kind == "hoodoos":  # rock spires, banded
        parts = [("Spire1", "Cylinder", [4, 12, 4], [0.6, 0.42, 0.36, 1], (0, 6, 0)),
                 ("Cap1", "Cylinder", [5.5, 1.5, 5.5], [0.42, 0.34, 0.32, 1], (0, 12.5, 0)),
                 ("Spire2", "Cylinder", [3, 8, 3], [0.64, 0.46, 0.38, 1], (6, 4, 3))]
    elif kind == "windmill":  # a water-pump windmill
        parts = [("Tower", "Box", [1.2, 12, 1.2], [0.5, 0.45, 0.4, 1], (0, 6, 0)),
                 ("Wheel", "Cylinder", [6, 0.3, 6], [0.8, 0.78, 0.7, 1], (0, 12.5, 0.8)),
                 ("Tank", "Cylinder", [5, 2.5, 5], [0.55, 0.5, 0.45, 1], (5, 1.25, 0))]
    children = []
    for name, kind_, size, color, at in parts:
        rot = vec(90, 0, 0) if name in ("Wheel",) else None
        children.append(obj(name, [comp("BoxCollider", size=size), shape(kind_, size, color)], position=vec(*at),
                            rotation=rot))
    return obj("Landmark", position=pos, rotation=yaw, children=children)


def heading_deg(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1])) % 360


def path_length(pts):
    return sum(math.hypot(pts[k + 1][0] - pts[k][0], pts[k + 1][1] - pts[k][1]) for k in range(len(pts) - 1))


def build_level(index):
    rng = random.Random(7919 * (index + 1))
    setting = SETTINGS[LEVEL_SETTING[index]]
    danger = hazards(index)
    stops = 4 + index // 3  # checkpoints plus the finish
    seg_min, seg_max = (38, 50) if index < EASY_LEVELS else (58, 86)
    longest = (LEVEL_TIME[index] - 10) * SLOWEST
    pts = make_path(rng, stops, seg_min, seg_max)
    while path_length(pts) > longest:
        pts = make_path(rng, stops, seg_min, seg_max)
    ground = Ground(rng, setting, pts)
    # Ponds beside the line, nearer it on later levels, where a careless driver can end up in them.
    ponds = []
    for _ in range(danger["ponds"]):
        ponds.append(place_away(rng, pts, danger["pond_off"][0], ponds + [pts[0]], 40, near_path=danger["pond_off"]))
    ground.ponds = ponds
    g = ground.grid()
    while max_slope(ground, g, pts) > 9.0:
        ground.scale *= 0.85
        g = ground.grid()
    h = lambda p: ground.height(g, p[0], p[1])  # noqa: E731
    name = f"Level{index + 1}"
    path = f"/Levels/{name}"
    finish_fx = f"{path}/Fireworks{index + 1}"
    children = []
    children.append(obj("Terrain", [comp("Terrain", columns=GRID, rows=GRID, size=[TERRAIN_SIZE, 0, TERRAIN_SIZE],
                                         heights=[v for row in g for v in row], color=setting["ground"]),
                                    comp("HeightfieldCollider")]))
    gates = []
    for k in range(1, len(pts)):
        finish = k == len(pts) - 1
        yaw = heading_deg(pts[k - 1], pts[k])
        gates.append(gate("Finish" if finish else f"CP{k}", "comleting" if finish else "CheckPoints", pts[k], yaw,
                          h(pts[k]), finish_fx if finish else None, k == 1))
    children.append(obj("CheckPoints", children=gates))
    children.append(obj("P1", position=vec(pts[1][0], h(pts[1]) + 2.0, pts[1][1])))
    children.append(obj("Start", position=vec(pts[0][0], h(pts[0]) + 0.5, pts[0][1]),
                        rotation=vec(0, heading_deg(pts[0], pts[1]), 0)))
    for k, p in enumerate(ponds):
        bottom = h(p)
        surface = bottom + POND_DEPTH
        low, top = bottom - 1.0, surface + 0.5
        children.append(obj(f"Water{k + 1}", [comp("BoxCollider", isTrigger=True, size=[16, r2(top - low), 16])],
                            tag="Water", position=vec(p[0], (low + top) / 2, p[1]), children=[
                                obj("Surface", [shape("Box", [19, 0.12, 19], [0.16, 0.42, 0.6, 0.72], "pond", water=True)],
                                    position=vec(0, surface - (low + top) / 2, 0))]))
    barrels = []
    for k in range(danger["barrels"]):
        p = place_away(rng, pts, danger["barrel_off"][0] - 0.5, ponds + barrels + [pts[0]], 14,
                       near_path=danger["barrel_off"])
        barrels.append(p)
        children.append(obj(f"Barrel{k + 1}", [comp("BoxCollider", size=[1.4, 2.0, 1.4]), comp("ArenaLevelFail"),
                                               shape("Cylinder", [1.2, 1.9, 1.2], [0.85, 0.2, 0.08, 1], "barrel")],
                            position=vec(p[0], h(p) + 0.95, p[1])))
    rocks = []
    for k in range(setting["rocks"]):
        p = place_away(rng, pts, 22 if index >= EASY_LEVELS else EASY_CLEARANCE + 3, ponds + barrels + rocks + [pts[0]], 16)
        rocks.append(p)
        s = rng.uniform(2, 5)
        children.append(obj(f"Rock{k + 1}", [comp("BoxCollider", size=vec(s, s * 0.7, s * 1.2))],
                            position=vec(p[0], h(p) + s * 0.25, p[1]), rotation=vec(0, rng.uniform(0, 90), 0),
                            children=[obj("Look", [shape("Box", [1, 1, 1], setting["rock"], f"rock{k % 3 + 1}")],
                                          scale=vec(s * 1.1, s * 0.9, s * 1.3))]))
    fence = []
    for k, (x, z, sx, sz) in enumerate([(0, HALF - 1, TERRAIN_SIZE, 2), (0, -HALF + 1, TERRAIN_SIZE, 2),
                                        (HALF - 1, 0, 2, TERRAIN_SIZE), (-HALF + 1, 0, 2, TERRAIN_SIZE)]):
        fence.append(obj(f"Fence{k + 1}", [comp("BoxCollider", size=[sx, 6, sz]),
                                           shape("Box", [sx, 6, sz], setting["fence"])],
                         position=vec(x, 6, z)))
    children.append(obj("Fence", children=fence))
    dressing = []
    kind, count = setting["props"]
    for k in range(count):
        near = ponds if kind == "palm" and k < 2 * len(ponds) else None
        if near:  # palms stand round the ponds
            c = near[k % len(near)]
            a = rng.uniform(0, 2 * math.pi)
            p = (c[0] + 11.5 * math.cos(a), c[1] + 11.5 * math.sin(a))
            if path_dist(p, pts) < 10 or abs(p[0]) > HALF - 10 or abs(p[1]) > HALF - 10:
                continue
        else:
            p = place_away(rng, pts, 14, ponds + barrels + rocks + dressing + [pts[0]], 9)
        dressing.append(p)
        children.append(prop(kind, f"Prop{len(dressing)}", p, h(p), rng))
    mark = place_away(rng, pts, 40, ponds + rocks + [pts[0]], 30)
    children.append(landmark(setting["landmark"], mark, h(mark) - 0.3, rng))
    fx = pts[-1]
    sparks = [obj(f"Spark{k + 1}", [shape("Sphere", [1.2, 1.2, 1.2], c)],
                  position=vec(3.5 * math.cos(k * 1.26), 2 + (k % 2) * 2, 3.5 * math.sin(k * 1.26)))
              for k, c in enumerate([[1, 0.3, 0.2, 1], [1, 0.9, 0.2, 1], [0.3, 1, 0.4, 1], [0.3, 0.6, 1, 1],
                                     [1, 0.4, 0.9, 1]])]
    children.append(obj(f"Fireworks{index + 1}", active=False, position=vec(fx[0], h(fx) + 6, fx[1]), children=sparks))

    length = path_length(pts)
    seconds = LEVEL_TIME[index]
    root = obj(name, active=False, children=children)
    root["comment"] = f"{LEVEL_SETTING[index]}: {stops} gates, {length:.0f} m of driving line, {seconds} s"
    return root, seconds, length


# ------------------------------------------------------------------ vehicle, camera, UI


def vehicle():
    models = []
    for k, (speed, accel, power, mass) in enumerate(VEHICLES):
        name = f"Car{k + 1}"
        look, color, wheel = CARS[k]
        wheels = []
        for wname, x, z in (("WheelFL", -0.85, 1.35), ("WheelFR", 0.85, 1.35), ("WheelRL", -0.85, -1.35),
                            ("WheelRR", 0.85, -1.35)):
            wheels.append(obj(wname, position=vec(x, 0, z), children=[
                obj("Tire", [shape("Cylinder", [TYRE_DIAMETER, TYRE_WIDTH, TYRE_DIAMETER], [0.08, 0.08, 0.08, 1], wheel)],
                    rotation=[0, 0, 90])]))
        models.append(obj(name, [comp("VehicleTuning", speed=speed, acceleration=accel, power=power, mass=mass,
                                      wheels=[f"/Player/{name}/{w['name']}" for w in wheels])],
                          children=[obj("Body", [shape("Box", [1.8, 1.0, 4.0], color, f"car_{look}")],
                                        position=vec(0, CAR_BODY_Y, 0)),
                                    obj("Headlights", [comp("Light", range=38, spotAngle=70, intensity=1.3)],
                                        position=vec(0, 0.55, 2.0), rotation=vec(8, 0, 0))] + wheels))
    return models


def text(t, size=28, color=None):
    f = {"text": t, "fontSize": size}
    if color:
        f["color"] = color
    return {"type": "Text", "fields": f}


def button(name, label, anchor, pos, handler, size=(220, 64), arg=None, color=(0.93, 0.62, 0.15, 1)):
    binding = {"target": "/Canvas", "type": "PauseGame", "handler": handler}
    if arg is not None:
        binding["arg"] = arg
    return obj(name, [rect(anchor, pos, size, list(color)),
                      {"type": "Button", "events": {"onClick": [binding]}}, text(label, 28, [0.1, 0.08, 0.05, 1])])


def panel(name, title, buttons, box=(560, 460), tag=None, detail=False, record=False):
    inner = [obj("Title", [rect((0.5, 1), (0, -55), (520, 70)), text(title, 44, [1, 0.9, 0.6, 1])])]
    if detail:  # a line the game fills in: what the result was and why
        inner.append(obj("Detail", [rect((0.5, 1), (0, -110), (520, 40)), text("", 26, [0.95, 0.92, 0.85, 1])]))
    if record:  # the win's time, the level's best time and the stars
        inner.append(obj("Record", [rect((0.5, 1), (0, -148), (540, 34)), text("", 22, [1, 0.84, 0.3, 1])]))
    inner += buttons
    return obj(name, [rect((0.5, 0.5), (0, 0), (1280, 720), [0, 0, 0, 0.55])], active=False, tag=tag,
               children=[obj("Box", [rect((0.5, 0.5), (0, 0), box, [0.16, 0.13, 0.1, 0.96])], children=inner)])


def overlay(name):
    # Over the pause and result panels: its label and spinner go below their box,
    # clear of the buttons' labels showing through.
    return obj(name, [rect((0.5, 0.5), (0, 0), (1280, 720), [0.02, 0.02, 0.03, 0.92])], active=False, children=[
        obj("Label", [rect((0.5, 0.5), (20, -290), (600, 60)), text("Loading Ad...", 40)]),
        obj("Spinner", [rect((0.5, 0.5), (-150, -290), (40, 40), [1.0, 0.84, 0.3, 1]), comp("Spinner")])])


def canvas():
    c = (0.5, 0.5)
    return obj("Canvas", [rect(c, (0, 0), (1280, 720)), comp("PauseGame", Paused="/Canvas/PausePanel",
                                                                LoadingAd="/Canvas/LoadingAd",
                                                                tillt="/Canvas/SettingPanel/Box/TiltButton",
                                                                ster="/Canvas/SettingPanel/Box/SteerButton",
                                                                Both="/Canvas/SettingPanel/Box/BothButton",
                                                                SettingPannel="/Canvas/SettingPanel")], children=[
        obj("TimerText", [rect((0.5, 1), (0, -45), (240, 64), [0, 0, 0, 0.35]), text("--", 44)]),
        obj("CheckText", [rect((1, 1), (-130, -45), (220, 56), [0, 0, 0, 0.35]), text("0 / 0", 36)]),
        button("PauseButton", "II", (0, 1), (70, -50), "PauesGame", size=(100, 64)),
        button("CameraButton", "Camera", (1, 1), (-330, -45), "ChangeCamera", size=(150, 56)),
        panel("PausePanel", "Paused", [
            button("ResumeButton", "Resume", c, (0, 90), "ResumeGame"),
            button("PauseRetry", "Retry", c, (0, 15), "RetryGame"),
            button("PauseHome", "Home", c, (0, -60), "Home"),
            button("SettingsButton", "Controls", c, (-130, -140), "OpenSettingPannel", size=(200, 56)),
            button("MoreGames", "More games", c, (130, -140), "OpenUrl", size=(200, 56),
                   arg="https://play.google.com/store/search?q=pub:Sandcrest"),
        ]),
        panel("SettingPanel", "Controls", [
            button("SteerButton", "Wheel", c, (-175, 40), "Steer", size=(160, 64)),
            button("TiltButton", "Tilt", c, (0, 40), "Tilt", size=(160, 64)),
            button("BothButton", "Buttons", c, (175, 40), "BothWay", size=(160, 64)),
            button("CloseSettings", "Close", c, (0, -120), "CloseSettingPannel"),
        ], box=(640, 400)),
        panel("LevelCompletePanel", "Level Complete!", detail=True, record=True, box=(560, 520), buttons=[
            button("NextButton", "Next", c, (0, 60), "Next"),
            button("CompleteRetry", "Retry", c, (0, -20), "RetryGame"),
            button("CompleteHome", "Home", c, (0, -100), "Home"),
        ], tag="CompletePanel"),
        panel("LevelFailPanel", "Level Failed", detail=True, buttons=[
            button("FailRetry", "Retry", c, (0, 30), "RetryGame"),
            button("FailHome", "Home", c, (0, -60), "Home"),
        ], tag="FailPanel"),
        overlay("AdLoad"),
        overlay("LoadingAd"),
    ])


def scene():
    levels, times = [], []
    for k in range(LEVELS):
        root, seconds, _ = build_level(k)
        levels.append(root)
        times.append(seconds)
    player = obj("Player", [
        comp("RigidBody", mass=1150, angularDrag=0.2),
        comp("BoxCollider", size=[1.8, 0.9, 4.0], center=[0, 0.6, 0]),
        comp("VehicleController"),
        comp("EngineSound"),
        comp("ArenaGamePlay",
             LevelCompletePanel="/Canvas/LevelCompletePanel",
             LevelFailPanel="/Canvas/LevelFailPanel",
             NextBtn="/Canvas/LevelCompletePanel/Box/NextButton",
             CompleteText="/Canvas/LevelCompletePanel/Box/Detail",
             FailText="/Canvas/LevelFailPanel/Box/Detail",
             RecordText="/Canvas/LevelCompletePanel/Box/Record",
             RainParticles="/Rain",
             AdLoad="/Canvas/AdLoad",
             TimerText="/Canvas/TimerText",
             CheckText="/Canvas/CheckText",
             Level=[f"/Levels/Level{k + 1}" for k in range(LEVELS)],
             SetLevelTime=times,
             PlayerStartingPoint=[f"/Levels/Level{k + 1}/Start" for k in range(LEVELS)],
             Arrow="/Player/Arrow",
             ChaseCamera="/ChaseCamera",
             CpSound="sounds/coin.wav",
             Complete_Sound="sounds/success.wav",
             Source="/Player",
             Night1="skies/Night1",
             Day="skies/Day",
             NightColor=[0.16, 0.18, 0.3, 1],
             DayColor=[0.82, 0.78, 0.68, 1]),
        comp("CarActive", Car=[f"/Player/Car{k + 1}" for k in range(5)]),
        comp("AudioSource"),
    ], tag="Cargo", position=[0, 4, 0], children=vehicle() + [
        # The guide arrow: a flat arrow over the roof, its top glowing yellow on a dark
        # outline (models/guide_arrow), turned to face the next gate; its look is
        # tipped nose-down toward the chase view behind, so it reads from the
        # camera's height whichever way it points, by day and at night, clear of
        # the HUD at the top.
        obj("Arrow", position=[0, 2.7, 0], children=[
            obj("Look", [shape("Box", [1, 1, 1], [1, 1, 1, 1], "guide_arrow")], rotation=[-25, 0, 0],
                scale=[0.8, 1, 0.8])])])
    return {
        "name": "Arena",
        "objects": [
            obj("Levels", children=levels),
            player,
            obj("ChaseCamera", [comp("Camera", fieldOfView=60), comp("VehicleCamera", playerVehicle="/Player")],
                position=[0, 7, -8]),
            obj("Rain", [comp("RainFall")], active=False),
            # one loop a level in turn (tools/gen_music.py)
            obj("Music", [comp("MusicPlayer", levelClips=[f"music/level_{k}.wav" for k in "abc"])]),
            canvas(),
        ],
    }


# ------------------------------------------------------------------ output


def dump(value, indent=0):
    """JSON with nesting indented, and anything that fits on a line (or is a flat list) on one line."""
    pad = "  " * indent
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + len(pad) <= 110 or (isinstance(value, list) and all(not isinstance(v, (dict, list)) for v in value)):
        return json.dumps(value, separators=(",", ":")) if len(flat) > 110 else flat
    if isinstance(value, dict):
        items = [f'{pad}  {json.dumps(k)}: {dump(v, indent + 1)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    return "[\n" + ",\n".join(pad + "  " + dump(v, indent + 1) for v in value) + "\n" + pad + "]"


def main():
    out = dump(scene()) + "\n"
    if "--check" in sys.argv:
        if OUT.read_text() != out:
            print(f"{OUT} is not what tools/gen_arena.py makes; run it and commit the result")
            return 1
        return 0
    OUT.write_text(out)
    for k in range(LEVELS):
        _, seconds, length = build_level(k)
        print(f"level {k}: {LEVEL_SETTING[k]}, {4 + k // 3} gates, {length:.0f} m, {seconds} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
