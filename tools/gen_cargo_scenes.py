#!/usr/bin/env python3
"""Writes the cargo mode's scenes and the tractors' paint textures:

  content/scenes/ui.json          the cargo menu ("ui", controller uiscript) over the menus' dune
  content/scenes/gameplay.json    the cargo level scene "Gameplay" (controller gameplay)
  content/scenes/gameplay2.json   its variant "Gameplay2" (controller gameplaying)
  content/textures/paint_*.png    the paint textures of the two tractors

Each level scene is one 640 x 640 m map (the levels lie in its middle 512 x 512)
with a height grid. Every level gets a road: from its start pose (the
controller's level table, copied below) a smooth curve to a delivery zone 55 to
130 m away, with waypoints the test runner's `route` command follows. The ground
is shaped so that the vehicle stands on it at every start pose, tilted ones
included (a plane through the start, square to the vehicle's up), the roads are
gentle and the zones flat; elsewhere it rolls between the road heights. Starts
closer than MERGE share one flat pad at their mean height. The roads are chosen
by a search so that none spoils another's road, start or pad.

The tractor and its trailer are one rigid body driven by the vehicle kit (four
wheels, the rear pair under the trailer). Its root is tagged "ending_point"; two
small kinematic bodies ride on it, tagged "comleting" (over the cab) and "end"
(over the tail), because a trigger sees a body by its own object's tag. The
trailer carries two cargo areas (cargodrop, drop), each level group switching on
its own; a cargo piece is a free body put on the trailer's seat when its level
brings it in. "WheelColliders" holds the kit's wheel layout and "DmiCollider" is
the plain box that parks the tractor once levelcomp swaps them.

Delivery and loss variants alternate by level, so each of levelcomp/levelcomplte
and cargodrop/drop is played: even levels deliver through levelcomp, odd ones
through levelcomplte; levels 0, 3, 4, 7, 8, 11, 12 lose the cargo through
cargodrop, the others through drop.

Run from anywhere (about half a minute):  python3 tools/gen_cargo_scenes.py
"""
import functools
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene_build  # noqa: E402
from png_writer import png  # noqa: E402
from scene_build import binding as call, comp, rect  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SCENES = os.path.join(ROOT, "content", "scenes")
TEXTURES = os.path.join(ROOT, "content", "textures")
CLICK = "sounds/click.wav"

# ---------------------------------------------------------------- level tables
# (position, heading in Euler degrees x y z, cargo field or delayed sequence)

GAMEPLAY_TABLE = [
    ((156, 23, 8), (0, 12, 0), "box"),
    ((359, 24, 211), (0, 14, 0), "bludrum"),
    ((493, 11, 416), (0, -43, 0), "sandbag"),
    ((489, 24, 327), (0, -89, 0), "cementbag"),
    ((335, 56, 283), (-4, -211, -2), "miltrybox"),
    ((307, 18, 373), (-5, 27, -3), "Load_textbox"),
    ((213, 25, 304), (0, -14, 0), "contaner"),
    ((34, 18, 143), (0, -46, 0), "wood"),
    ((297, 25, 446), (0, 109, 0), "greenbox"),
    ((193, 26, 62), (-4, -16, 0), "wood"),
    ((32, 20, 46), (0, 136, 0), "Loadsandbox"),
    ((359, 24, 211), (0, 14, 0), "box"),
    ((156, 23, 8), (0, 12, 0), "bludrum"),
    ((156, 23, 8), (0, 12, 0), "contaner"),
    ((307, 18, 373), (-5, 27, -3), "Load_textbox"),
]

GAMEPLAYING_TABLE = [
    ((65, 35, 9), (0, 31, 0), "pipe_strarigt"),
    ((250, 40, 143), (0, -27, 0), "steeelbox"),
    ((85, 13, 479), (0, -119, 0), "pipe"),
    ((457, 25, 149), (0, -19, 0), "cover"),
    ((459, 38, 132), (0, 167, 0), "cover1"),
    ((314, 38, 129), (0, -160, 0), "olddrum"),
    ((47, 48, 207), (0, 56, 0), "spool"),
    ((241, 47, 456), (0, 42, 0), "steelbox"),
    ((85, 58, 342), (0, -45, 0), "box"),
    ((455, 24, 149), (0, -10, 0), "oldbox"),
    ((82, 36, 23), (0, 93, 0), "old_box1"),
    ((457, 25, 149), (0, -19, 0), "moredrum"),
    ((89, 43, 198), (-7, -118, 4), "pipe_strarigt"),
    ((442, 38, 388), (0, 19, 0), "steeelbox"),
    ((250, 40, 143), (0, -27, 0), "pipe"),
]

DELAYED = {"Load_textbox": "textbox", "Loadsandbox": "sandbox"}

# Cargo pieces: size (x, y, z) of the body, mass, colour, look.
GAMEPLAY_CARGO = {
    "box": ((1.2, 0.9, 1.2), 220, [0.62, 0.43, 0.22, 1], "box"),
    "bludrum": ((0.9, 1.1, 0.9), 260, [0.15, 0.3, 0.8, 1], "drum"),
    "miltrybox": ((1.4, 0.8, 1.8), 300, [0.33, 0.38, 0.2, 1], "box"),
    "wood": ((1.6, 0.7, 2.0), 320, [0.55, 0.36, 0.18, 1], "logs"),
    "contaner": ((1.8, 1.4, 2.0), 400, [0.75, 0.2, 0.15, 1], "box"),
    "sandbag": ((1.2, 0.6, 1.4), 280, [0.82, 0.72, 0.48, 1], "box"),
    "cementbag": ((1.2, 0.6, 1.4), 300, [0.6, 0.6, 0.6, 1], "box"),
    "greenbox": ((1.2, 1.0, 1.2), 220, [0.2, 0.6, 0.25, 1], "box"),
    "textbox": ((1.0, 1.0, 1.0), 180, [0.9, 0.85, 0.7, 1], "box"),
    "sandbox": ((1.4, 0.8, 1.4), 320, [0.85, 0.7, 0.4, 1], "box"),
}
GAMEPLAYING_CARGO = {
    "pipe_strarigt": ((0.6, 0.6, 2.0), 200, [0.55, 0.55, 0.58, 1], "pipe"),
    "steeelbox": ((1.2, 0.8, 1.4), 320, [0.5, 0.55, 0.6, 1], "box"),
    "pipe": ((0.7, 0.7, 2.0), 220, [0.35, 0.35, 0.38, 1], "pipe"),
    "cover": ((1.6, 0.4, 1.6), 180, [0.3, 0.3, 0.32, 1], "box"),
    "cover1": ((1.6, 0.4, 1.6), 180, [0.4, 0.32, 0.2, 1], "box"),
    "olddrum": ((0.9, 1.1, 0.9), 240, [0.5, 0.3, 0.15, 1], "drum"),
    "spool": ((1.2, 1.2, 0.9), 260, [0.62, 0.45, 0.25, 1], "spool"),
    "steelbox": ((1.0, 1.0, 1.0), 300, [0.65, 0.68, 0.7, 1], "box"),
    "box": ((1.2, 0.9, 1.2), 220, [0.62, 0.43, 0.22, 1], "box"),
    "oldbox": ((1.2, 0.9, 1.2), 220, [0.45, 0.34, 0.2, 1], "box"),
    "old_box1": ((1.0, 0.8, 1.0), 200, [0.42, 0.3, 0.18, 1], "box"),
    "moredrum": ((1.8, 1.1, 0.9), 380, [0.7, 0.2, 0.1, 1], "drums"),
}

# ---------------------------------------------------------------- map and roads

LO, HI = -64.0, 576.0      # the map spans x and z from LO to HI; the levels lie in 0..512
MAP = HI - LO
GRID = 161                 # samples per side: 4 m cells
CELL = MAP / (GRID - 1)
EDGE = 30.0                # roads and zones keep this far from the map's edge
ROAD_CORE = 6.0            # the road's height holds this far from its centre line
ROAD_FADE = 30.0           # and blends into the land by this distance
START_CORE = 7.0           # the start plane holds this far from the start (the wheels stand within 4 m)
START_FADE = 14.0          # at most; less where another start is near (see start_fade)
FOOTPRINT = 6.5            # the tractor reaches this far from its root (5.1 m behind it)
MERGE = 6.0                # starts this close share one flat pad at their mean height
PAD_CORE = 11.0            # the delivery zone's flat pad
PAD_FADE = 21.0
STEP = 2.0                 # road centre line resolution
WAYPOINT_EVERY = 8.0
MAX_CURVE = 1.0 / 42.0     # the road's tightest curvature (1/m)
CLIMB = 15.0               # a tilted start's slope levels out over about this far
BEYOND = 22.0              # the last waypoint lies this far past the zone centre


def deg(a):
    return math.radians(a)


def basis(heading):
    """Forward and up of the engine's Euler rotation (z, then x, then y)."""
    ax, ay, az = (deg(v) for v in heading)
    fwd = (math.cos(ax) * math.sin(ay), -math.sin(ax), math.cos(ax) * math.cos(ay))
    up = (-math.sin(az) * math.cos(ay) + math.cos(az) * math.sin(ax) * math.sin(ay),
          math.cos(az) * math.cos(ax),
          math.sin(az) * math.sin(ay) + math.cos(az) * math.sin(ax) * math.cos(ay))
    return fwd, up


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def falloff(d, core, fade):
    if d <= core:
        return 1.0
    return 1.0 - smooth((d - core) / (fade - core))


class Road:
    """A level's road: centre line with heights, the zone and the waypoints."""

    def __init__(self, index, start, heading, turn, length, cluster=None, ground=None):
        self.index = index
        self.start = start
        self.cluster = index if cluster is None else cluster
        self.ground = start[1] if ground is None else ground  # the ground's height under the start
        self.heading = heading
        fwd, up = basis(heading)
        self.up = up
        flat = math.hypot(fwd[0], fwd[2])
        self.grade = fwd[1] / flat  # the start's slope along the road
        yaw = math.atan2(fwd[0], fwd[2])
        x, z = start[0], start[2]
        s = 0.0
        self.points = [(x, z, s)]
        # Straight for 16 m, then a curve of `turn` degrees, then straight on.
        curve_len = abs(deg(turn)) / MAX_CURVE
        while s < length + BEYOND:
            if 16.0 <= s < 16.0 + curve_len:
                yaw += math.copysign(MAX_CURVE * STEP, turn)
            x += math.sin(yaw) * STEP
            z += math.cos(yaw) * STEP
            s += STEP
            self.points.append((x, z, s))
        self.length = length
        zx, zz, _ = self.at(length)
        self.zone = (zx, self.height(length), zz)
        self.zone_yaw = math.degrees(self.yaw_at(length))
        self.coarse = [(x, z, s, self.height(s)) for (x, z, s) in self.points[::2]]
        self.box = self.bounds(0)

    def at(self, s):
        i = min(int(s / STEP), len(self.points) - 2)
        a, b = self.points[i], self.points[i + 1]
        t = (s - a[2]) / STEP
        return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, s)

    def yaw_at(self, s):
        i = min(int(s / STEP), len(self.points) - 2)
        a, b = self.points[i], self.points[i + 1]
        return math.atan2(b[0] - a[0], b[1] - a[1])

    def height(self, s):
        return self.ground + self.grade * CLIMB * (1 - math.exp(-s / CLIMB))

    def start_plane(self, x, z):
        ux, uy, uz = self.up
        return self.ground - (ux * (x - self.start[0]) + uz * (z - self.start[2])) / uy

    def nearest(self, x, z):
        """Distance to the centre line and the road height there."""
        best, best_s = 1e9, 0.0
        pts = self.points
        for i in range(len(pts) - 1):
            ax, az, s0 = pts[i]
            bx, bz, _ = pts[i + 1]
            dx, dz = bx - ax, bz - az
            t = ((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz)
            t = max(0.0, min(1.0, t))
            px, pz = ax + dx * t, az + dz * t
            d = math.hypot(x - px, z - pz)
            if d < best:
                best, best_s = d, s0 + STEP * t
        return best, self.height(best_s)

    def bounds(self, margin):
        xs = [p[0] for p in self.points]
        zs = [p[1] for p in self.points]
        return min(xs) - margin, max(xs) + margin, min(zs) - margin, max(zs) + margin

    def waypoints(self):
        out = []
        s = WAYPOINT_EVERY
        end = self.length + BEYOND
        while s < end - 1:
            x, z, _ = self.at(s)
            out.append((x, self.height(s), z))
            s += WAYPOINT_EVERY
        x, z, _ = self.at(end)
        out.append((x, self.height(end), z))
        return out

    def inside(self):
        return all(LO + EDGE <= p[0] <= HI - EDGE and LO + EDGE <= p[1] <= HI - EDGE for p in self.points)


def conflict(a, b):
    """True when road a would spoil road b or the other way round: their cores
    meet at different heights, or one runs through the other's start plane or
    zone pad. The shared part of a shared start does not count."""
    if math.dist((a.zone[0], a.zone[2]), (b.zone[0], b.zone[2])) < 40:
        return True
    for r, o in ((a, b), (b, a)):
        if math.dist((r.zone[0], r.zone[2]), (o.start[0], o.start[2])) < 30:
            return True
        x0, x1, z0, z1 = r.box
        for (px, pz) in ((o.start[0], o.start[2]), (o.zone[0], o.zone[2])):
            if not (x0 - 30 <= px <= x1 + 30 and z0 - 30 <= pz <= z1 + 30):
                continue
            for (x, z, s, h) in r.coarse:
                near_start = math.hypot(x - o.start[0], z - o.start[2]) < START_FADE + 0.5
                if o.cluster != r.cluster and near_start and abs(h - o.start_plane(x, z)) > 1.2:
                    return True
                if math.hypot(x - o.zone[0], z - o.zone[2]) < PAD_FADE + 4 and abs(h - o.zone[1]) > 1.0:
                    return True
    ax0, ax1, az0, az1 = a.box
    bx0, bx1, bz0, bz1 = b.box
    if bx1 < ax0 - CLEARANCE or bx0 > ax1 + CLEARANCE or bz1 < az0 - CLEARANCE or bz0 > az1 + CLEARANCE:
        return False
    for (ax, az, sa, ha) in a.coarse:
        for (bx, bz, sb, hb) in b.coarse:
            if a.cluster == b.cluster and sa < 40 and sb < 40:
                continue
            d = math.hypot(ax - bx, az - bz)
            if d < CLEARANCE and abs(ha - hb) > 0.3 + 0.12 * d:
                return True
    return False


CLEARANCE = 2 * ROAD_CORE + 4  # road cores at different heights keep this apart
TURNS = (0, 30, -30, 55, -55, 80, -80, 105, -105, 130, -130, 155, -155)
LENGTHS = (100, 115, 85, 130, 70, 55)


def road_options(table):
    """Every candidate road of every level, inside the map, straighter ones first."""
    clusters = []  # (first level, starts)
    member = []
    for i, (start, heading, _) in enumerate(table):
        for k, (first, starts) in enumerate(clusters):
            if math.dist((start[0], start[2]), (starts[0][0][0], starts[0][0][2])) < MERGE:
                starts.append((start, heading))
                member.append(k)
                break
        else:
            clusters.append((i, [(start, heading)]))
            member.append(len(clusters) - 1)
    grounds = []
    for first, starts in clusters:
        poses = set(starts)
        if len(poses) > 1 and any(h[0] or h[2] for _, h in poses):
            raise SystemExit(f"level {first}: tilted starts cannot share a pad")
        grounds.append(sum(p[0][1] for p in poses) / len(poses))
    options = []
    for i, (start, heading, _) in enumerate(table):
        k = member[i]
        mine = [Road(i, start, heading, turn, length, clusters[k][0], grounds[k]) for turn in TURNS
                for length in LENGTHS]
        options.append([r for r in mine if r.inside()])
    return options


def plan_roads(table):
    """Picks each level's turn and length, inside the map and clear of the other
    roads: a search with forward checking that tries the choices in TURNS and
    LENGTHS order and settles the most constrained level first."""
    options = road_options(table)
    n = len(options)
    clash = {}
    for i in range(n):
        for j in range(i + 1, n):
            for a, ra in enumerate(options[i]):
                for b, rb in enumerate(options[j]):
                    if conflict(ra, rb):
                        clash[(i, a, j, b)] = True

    def clashes(i, a, j, b):
        return clash.get((i, a, j, b) if i < j else (j, b, i, a), False)

    def search(domains, chosen):
        if len(chosen) == n:
            return chosen
        i = min((k for k in range(n) if k not in chosen), key=lambda k: len(domains[k]))
        for a in domains[i]:
            pruned = {k: [b for b in d if not clashes(i, a, k, b)] if k not in chosen and k != i else d
                      for k, d in domains.items()}
            if all(pruned[k] for k in range(n) if k not in chosen and k != i):
                found = search(pruned, {**chosen, i: a})
                if found:
                    return found
        return None

    found = search({k: list(range(len(options[k]))) for k in range(n)}, {})
    if not found:
        raise SystemExit("no clear set of roads exists for these start poses")
    return [options[k][found[k]] for k in range(n)]


def base_height(x, z, anchors):
    """Rolling land between the roads: inverse-distance blend of road heights plus hills."""
    num = den = 0.0
    for ax, ay, az in anchors:
        d2 = (x - ax) ** 2 + (z - az) ** 2 + 400.0
        w = 1.0 / d2
        num += w * ay
        den += w
    hills = 2.5 * math.sin(x / 37.0) * math.cos(z / 29.0) + 1.5 * math.sin((x + z) / 53.0)
    return num / den + hills


def build_heights(roads, yard):
    anchors = [(p[0], r.height(p[2]), p[1]) for r in roads for p in r.points[::5]]
    anchors.append(yard)
    heights = []
    boxes = [(r, r.bounds(ROAD_FADE)) for r in roads]
    firsts = [r for r in roads if r.cluster == r.index]  # one start plane per pad
    fades = [(r, start_fade(r, firsts)) for r in firsts]
    for row in range(GRID):
        z = LO + row * CELL
        for col in range(GRID):
            x = LO + col * CELL
            h = base_height(x, z, anchors)
            # Roads: a point on a road's core takes that road's height; between roads
            # the heights blend, the nearer road weighing far more.
            core = []
            total = weight = cover = 0.0
            for r, (x0, x1, z0, z1) in boxes:
                if not (x0 <= x <= x1 and z0 <= z <= z1):
                    continue
                d, rh = r.nearest(x, z)
                w = falloff(d, ROAD_CORE, ROAD_FADE)
                if w >= 1.0:
                    core.append(rh)
                if w > 0:
                    total += w ** 4 * rh
                    weight += w ** 4
                    cover = max(cover, w)
            if core:
                h = sum(core) / len(core)
            elif weight > 0:
                h = cover * (total / weight) + (1 - cover) * h
            # Zone pads, then start planes, each exact near its centre.
            for r in roads:
                d = math.hypot(x - r.zone[0], z - r.zone[2])
                w = falloff(d, PAD_CORE, PAD_FADE)
                if w > 0:
                    h = w * r.zone[1] + (1 - w) * h
            dy = math.hypot(x - yard[0], z - yard[2])
            w = falloff(dy, PAD_CORE, PAD_FADE)
            if w > 0:
                h = w * yard[1] + (1 - w) * h
            for r, fade in fades:
                d = math.hypot(x - r.start[0], z - r.start[2])
                w = falloff(d, START_CORE, fade)
                if w > 0:
                    h = w * r.start_plane(x, z) + (1 - w) * h
            heights.append(round(h, 3))
    return heights


def start_fade(r, firsts):
    """A start plane blends into the land over START_FADE, but stops short of the
    footprint of a vehicle standing at a neighbouring start (a ledge between them)."""
    near = min([math.hypot(r.start[0] - o.start[0], r.start[2] - o.start[2]) for o in firsts if o is not r] + [1e9])
    return max(START_CORE + 2.0, min(START_FADE, near - FOOTPRINT))


def height_at(heights, x, z):
    fx, fz = (x - LO) / CELL, (z - LO) / CELL
    c0, r0 = int(fx), int(fz)
    tx, tz = fx - c0, fz - r0

    def s(c, r):
        c = max(0, min(GRID - 1, c))
        r = max(0, min(GRID - 1, r))
        return heights[r * GRID + c]
    return (s(c0, r0) * (1 - tx) + s(c0 + 1, r0) * tx) * (1 - tz) + (s(c0, r0 + 1) * (1 - tx) + s(c0 + 1, r0 + 1) * tx) * tz


# ---------------------------------------------------------------- scene building blocks

WHITE = [1, 1, 1, 1]
GOLD = [1.0, 0.84, 0.3, 1]
RESULT_TITLE = [1, 0.9, 0.6, 1]  # the result panels' titles, as the arena's (tools/gen_arena.py)
PANEL = [0.12, 0.11, 0.10, 0.96]
DIM = [0, 0, 0, 0.6]
BUTTON = scene_build.BUTTON
BUTTON_DARK = scene_build.BUTTON_DARK
INK = scene_build.BUTTON_TEXT  # a button label's colour, as on every screen


def r3(v):
    return [round(float(c), 3) for c in v]


obj = functools.partial(scene_build.obj, pose=r3)


def panel(name, children, color=PANEL, size=(1280, 720), active=True):
    return scene_build.panel(name, children, color, size, active)


def text(name, t, anchor, pos, size, font=28, color=WHITE, active=True):
    return obj(name, [rect(anchor, pos, size), comp("Text", text=t, fontSize=font, color=color)], active=active)


def button(name, caption, anchor, pos, size=(240, 64), on_click=(), color=BUTTON, interactable=True,
           font=28, active=True, extra=(), children=None):
    c = {"type": "Button", "fields": {"interactable": interactable}, "events": {"onClick": list(on_click)}}
    kids = children if children is not None else [
        obj("Label", [rect(size=size), comp("Text", text=caption, fontSize=font, color=INK)])]
    return obj(name, [rect(anchor, pos, size, color), c] + list(extra), kids, active=active)


def shape(name, kind, size, color, position=(0, 0, 0), rotation=None, active=True, model=None, scale=None, **fields):
    """A shape; with a model (content/models/NAME.gltf) the window draws the model instead."""
    extra = {"position": position}
    if rotation:
        extra["rotation"] = rotation
    if scale:
        extra["scale"] = scale
    if model:
        fields["model"] = f"models/{model}.gltf"
    return obj(name, [comp("Shape", kind=kind, size=r3(size), color=color, **fields)], active=active, **extra)


# ---------------------------------------------------------------- paint textures

PAINTS = {
    "paint_red": (200, 45, 35), "paint_yellow": (235, 190, 30), "paint_green": (50, 140, 60),
    "paint_blue": (40, 80, 190), "paint_orange": (230, 120, 30), "paint_white": (225, 225, 220),
}


def write_png(path, rgb, size=16):
    """A small striped PNG: the paint colour with a darker stripe every fourth row."""
    rows = [bytes(int(c * (0.75 if y % 4 == 0 else 1.0)) for c in rgb) * size for y in range(size)]
    with open(path, "wb") as f:
        f.write(png(size, size, 3, rows))


T_M1 = ["textures/paint_red.png", "textures/paint_yellow.png", "textures/paint_green.png"]
T_M2 = ["textures/paint_blue.png", "textures/paint_orange.png", "textures/paint_white.png"]

# ---------------------------------------------------------------- the cargo menu "ui"

UI = "/MenuController"


def ui_call(handler, arg=None):
    return call(UI, "uiscript", handler, arg)


def tractor_model(name, body_colour, paint_names, draggable=True, active=False):
    """A showroom tractor with a trailer; its paint shapes are listed for a material.
    A draggable one turns under the player's drag (its collider takes the drag)."""
    parts = [
        shape(paint_names[0], "Box", (2.0, 1.4, 2.0), body_colour, (0, 1.9, 2.6), model="tractor_cab"),
        shape(paint_names[1], "Box", (2.0, 0.5, 3.0), body_colour, (0, 1.0, 2.2)),
        shape("Bed", "Box", (2.1, 0.3, 6.6), [0.35, 0.3, 0.25, 1], (0, 1.13, -1.75), model="trailer"),
    ]
    for i, (x, z) in enumerate([(-1.05, 2.4), (1.05, 2.4), (-1.05, -3.6), (1.05, -3.6), (-1.05, -2.4), (1.05, -2.4)]):
        parts.append(shape(f"Wheel{i}", "Cylinder", (0.8, 0.35, 0.8), [0.08, 0.08, 0.08, 1], (x, 0.4, z), (0, 0, 90),
                           model="wheel_offroad"))
    drag = [comp("BoxCollider", size=[2.4, 2.8, 9.2], center=[0, 1.4, -0.6]), comp("MouseDragRotate", rotSpeed=2)]
    return obj(name, drag if draggable else [], parts, active=active, position=(0, 0, 0), rotation=(0, 145, 0))


TRACTORS = [("Tractor1", [0.78, 0.18, 0.12, 1]), ("Tractor2", [0.15, 0.3, 0.75, 1])]
PAINTED = ("Cab", "Hood")


def showroom():
    """The vehicle panel's two tractors on the menus' dune, and the background's
    stand-ins for them (Backdrop/Look1, Look2): the one of the tractor last on
    show stands there while uiscript shows neither (game/cargo/tractor_backdrop.h)."""
    looks = ["Look%d" % (k + 1) for k in range(len(TRACTORS))]
    backdrop = obj("Backdrop", [comp("TractorBackdrop", Tractors=["/Showroom/" + n for n, _ in TRACTORS],
                                     Looks=["/Showroom/Backdrop/" + n for n in looks])],
                   [tractor_model(n, colour, PAINTED, draggable=False, active=(k == 0))
                    for k, (n, (_, colour)) in enumerate(zip(looks, TRACTORS))])

    def painted(*owners):
        return ["/Showroom/%s/%s" % (o, part) for o in owners for part in PAINTED]
    return obj("Showroom", [], [
        *[tractor_model(n, colour, PAINTED) for n, colour in TRACTORS],
        obj("Paint", [], [
            obj("M1", [comp("Material", mainTexture=T_M1[0], renderers=painted("Tractor1", "Backdrop/Look1"))]),
            obj("M2", [comp("Material", mainTexture=T_M2[0], renderers=painted("Tractor2", "Backdrop/Look2"))]),
        ]),
        backdrop,
    ])


def ui_scene():
    levels = []
    for i in range(15):
        col, row = i % 5, i // 5
        levels.append(button(f"Level{i + 1}", str(i + 1), (0.5, 0.5), (-360 + 180 * col, 110 - 130 * row), (140, 100),
                             [ui_call("select", i)], interactable=False, font=40))
    main = panel("MainPanel", [
        text("Title", "CARGO TRANSPORT", (0.5, 1), (0, -60), (800, 90), 64, GOLD),
        button("PlayButton", "Play", (0.5, 0.6), (0, 0), (320, 80), [ui_call("play")], font=36),
        button("GarageButton", "Tractors", (0.5, 0.47), (0, 0), (320, 64), [ui_call("OpenGarage")]),
        button("SettingsButton", "Settings", (0.5, 0.36), (0, 0), (320, 64), [ui_call("OpenSeting")]),
        button("MoreGamesButton", "More games", (0, 0), (150, 60), (240, 60),
               [ui_call("OpenUrl", "https://play.google.com/store/search?q=pub:Sandcrest")], color=BUTTON_DARK, font=24),
        button("QuitButton", "Quit", (0.5, 0.12), (0, 0), (220, 60), [ui_call("QuitGame")], color=BUTTON_DARK),
        # back to the main menu of the game ("Main"), the way the menu's mode panel came here
        button("HomeButton", "Home", (0, 1), (110, -50), (180, 56),
               [call("/Canvas/MainPanel/HomeButton", "SceneLink", "LoadLinked")], color=BUTTON_DARK,
               extra=[comp("SceneLink", sceneName="Main")]),
    ], color=scene_build.MENU_PANEL)
    level_panel = panel("LevelSelection", [
        text("Title", "Select a level", (0.5, 1), (0, -45), (600, 70), 48, GOLD),
        *levels,
        button("LevelsBack", "Back", (0, 1), (110, -50), (180, 56), [ui_call("BackLevelP")], color=BUTTON_DARK),
    ], color=scene_build.MENU_PANEL, active=False)
    # The vehicle panel is a frame: the tractors show through its open middle.
    vehicle_panel = panel("VechilePannel", [
        text("Title", "Choose your tractor", (0.5, 1), (0, -45), (700, 70), 44, GOLD),
        button("Next", ">", (1, 0.5), (-80, 0), (100, 100), [ui_call("NextCar")], font=48),
        button("Back", "<", (0, 0.5), (80, 0), (100, 100), [ui_call("BackCar")], font=48, active=False),
        obj("LockedButton", [rect((0.5, 1), (0, -140), (600, 80), [0, 0, 0, 0.55])],
            [text("Text", "LOCKED - win arena level 5 to drive it", (0.5, 0.5), (0, 0), (560, 60), 28, GOLD)],
            active=False),
        text("PaintLabel", "Paint", (0, 0), (90, 150), (140, 40), 26),
        button("Paint1", "1", (0, 0), (70, 90), (70, 60), [ui_call("SetTexture", 0)], color=[0.8, 0.2, 0.15, 1]),
        button("Paint2", "2", (0, 0), (150, 90), (70, 60), [ui_call("SetTexture", 1)], color=[0.92, 0.75, 0.12, 1]),
        button("Paint3", "3", (0, 0), (230, 90), (70, 60), [ui_call("SetTexture", 2)], color=[0.2, 0.55, 0.25, 1]),
        button("PlayGameButton", "Play", (1, 0), (-160, 70), (240, 80), [ui_call("PlayGame")], font=36),
        button("BackVechileButton", "Levels", (0, 1), (110, -50), (180, 56), [ui_call("BackVechile")],
               color=BUTTON_DARK),
    ], color=[0, 0, 0, 0], active=False)
    settings = panel("SettingPannel", [
        text("Title", "Settings", (0.5, 1), (0, -45), (500, 70), 48, GOLD),
        button("SoundOn", "Sound: on", (0.5, 0.6), (0, 0), (300, 70), [ui_call("SetSound")]),
        button("SoundOff", "Sound: off", (0.5, 0.6), (0, 0), (300, 70), [ui_call("SetSound")], color=BUTTON_DARK,
               active=False),
        text("PauseLabel", "Pause every sound", (0.5, 0.44), (0, 0), (400, 40), 24),
        button("AudioPause", "", (0.5, 0.36), (0, 0), (300, 64), [call("/Canvas/SettingPannel/AudioPause",
                                                                         "sounding", "switching")],
               extra=[comp("sounding", soundon="/Canvas/SettingPannel/AudioPause/Paused",
                           soundoff="/Canvas/SettingPannel/AudioPause/Playing")],
               children=[obj("Playing", [rect(size=(300, 64)), comp("Text", text="Sounds playing", fontSize=26,
                                                                        color=INK)]),
                         obj("Paused", [rect(size=(300, 64)), comp("Text", text="Sounds paused", fontSize=26,
                                                                       color=INK)], active=False)]),
        button("SettingsBack", "Back", (0.5, 0.15), (0, 0), (220, 60), [ui_call("BackSeting")], color=BUTTON_DARK),
    ], color=scene_build.MENU_PANEL, active=False)
    loading = panel("LoadingPanel", [
        obj("Box", [rect((0.5, 0.5), (0, -30), *scene_build.LOADING_BOX)]),
        text("Text", "Loading...", (0.5, 0.5), (0, 0), (500, 80), 44, GOLD),
        obj("Spinner", [rect((0.5, 0.5), (0, -80), (44, 44), GOLD), comp("mov")]),
    ], color=[0.05, 0.05, 0.06, 1], active=False)
    canvas = obj("Canvas", [rect(size=(1280, 720))], [main, level_panel, vehicle_panel, settings, loading])
    controller = obj("MenuController", [
        comp("uiscript",
             mainpanel="/Canvas/MainPanel", levelselection="/Canvas/LevelSelection",
             lodingpanel="/Canvas/LoadingPanel",
             SoundOn="/Canvas/SettingPannel/SoundOn", SoundOff="/Canvas/SettingPannel/SoundOff",
             LockedButton="/Canvas/VechilePannel/LockedButton", VechilePannel="/Canvas/VechilePannel",
             Tractor1="/Showroom/Tractor1", Tractor2="/Showroom/Tractor2",
             Next="/Canvas/VechilePannel/Next", Back="/Canvas/VechilePannel/Back",
             SettingPannel="/Canvas/SettingPannel",
             Levelbtn=[f"/Canvas/LevelSelection/Level{i + 1}" for i in range(15)],
             click="/MenuController", M1="/Showroom/Paint/M1", M2="/Showroom/Paint/M2",
             T_M1=T_M1, T_M2=T_M2),
        comp("AudioSource", clip=CLICK),
    ])
    # The menus' background, as the main menu's: the tractor on the dune's crest under the sky.
    camera = scene_build.menu_camera("ShowroomCamera", (0, 5, -14), (14, 0, 0))
    music = obj("Music", [comp("MusicPlayer", clip="music/menu_theme.wav")])
    return {"name": "ui", "objects": [controller, camera, scene_build.menu_dune(), showroom(), canvas, music]}


# ---------------------------------------------------------------- level scenes

TRACTOR = "/Tractor"
LEVEL_MUSIC = ["music/level_b.wav", "music/level_c.wav", "music/level_a.wav"]  # tools/gen_music.py
WHEELS = [(-1.0, 2.4), (1.0, 2.4), (-1.0, -3.6), (1.0, -3.6)]
BED_TOP = 1.15
SEAT = (0, BED_TOP + 0.03, -2.0)


def tractor(position, with_timer):
    wheels = []
    for name, (x, z) in zip(["WheelFL", "WheelFR", "WheelRL", "WheelRR"], WHEELS):
        wheels.append(obj(name, [], [shape("Tire", "Cylinder", (0.8, 0.35, 0.8), [0.08, 0.08, 0.08, 1],
                                           rotation=(0, 0, 90), model="wheel_offroad")], position=(x, 0.4, z)))
    model = obj("Model", [], [
        shape("Chassis", "Box", (2.0, 0.4, 8.8), [0.3, 0.27, 0.24, 1], (0, 0.95, -0.7), visible=False),
        shape("Cab", "Box", (2.0, 1.5, 2.0), [0.78, 0.18, 0.12, 1], (0, 1.9, 2.6), model="tractor_cab"),
        shape("Bed", "Box", (2.1, 0.05, 6.6), [0.45, 0.36, 0.26, 1], (0, BED_TOP - 0.02, -1.75), model="trailer"),
        shape("DummyWheelL", "Cylinder", (0.8, 0.35, 0.8), [0.08, 0.08, 0.08, 1], (-1.0, 0.4, -2.4), (0, 0, 90),
              model="wheel_offroad"),
        shape("DummyWheelR", "Cylinder", (0.8, 0.35, 0.8), [0.08, 0.08, 0.08, 1], (1.0, 0.4, -2.4), (0, 0, 90),
              model="wheel_offroad"),
        obj("Headlights", [comp("Light", range=40, spotAngle=70, intensity=1.3)], position=(0, 1.0, 3.7),
            rotation=(8, 0, 0)),
        *wheels,
    ])
    loss_box = dict(isTrigger=True, size=[3.0, 3.0, 7.4], center=[0, 2.4, -1.75])
    loss_fields = dict(alllevels="/Levels", failpanel="/Canvas/FailPanel", nextcarefull="/Canvas/NextCarefull")
    return obj("Tractor", [
        comp("RigidBody", mass=1600, angularDrag=0.2),
        comp("VehicleController", isPlayer=True, maxSteerAngle=35),
        comp("EngineSound"),
    ], [
        model,
        obj("WheelColliders", [comp("VehicleTuning", speed=0, acceleration=20, power=20, mass=1600,
                                    wheels=[f"{TRACTOR}/Model/{w}" for w in ["WheelFL", "WheelFR", "WheelRL",
                                                                              "WheelRR"]])]),
        obj("ChassisCollider", [comp("BoxCollider", size=[2.0, 0.4, 8.8], center=[0, 0.95, -0.7])]),
        obj("CabCollider", [comp("BoxCollider", size=[2.0, 1.5, 2.0], center=[0, 1.9, 2.6])]),
        obj("DmiCollider", [comp("BoxCollider", size=[1.8, 0.8, 7.0], center=[0, 0.25, -0.7])], active=False),
        obj("Seat", [], position=SEAT),
        obj("CargoAreaOnce", [comp("BoxCollider", **loss_box),
                              comp("cargodrop", **loss_fields, **({"time": "/Canvas/TimerText"} if with_timer else {}))],
            active=False),
        obj("CargoAreaEvery", [comp("BoxCollider", **loss_box), comp("drop", **loss_fields)], active=False),
        obj("CompletingProbe", [comp("RigidBody", isKinematic=True, useGravity=False),
                                comp("SphereCollider", radius=0.3)], tag="comleting", position=(0, 4.6, 2.6)),
        obj("EndProbe", [comp("RigidBody", isKinematic=True, useGravity=False),
                         comp("SphereCollider", radius=0.3)], tag="end", position=(0, 4.6, -4.5)),
    ], tag="ending_point", position=position)


def cargo_piece(name, look_of):
    (sx, sy, sz), mass, colour, look = look_of
    parts = []
    if look == "drum":
        parts.append(shape("Drum", "Cylinder", (1, 1, 1), colour, (0, sy / 2, 0), model="drum", scale=(sx, sy, sz)))
    elif look == "drums":
        parts.append(shape("DrumL", "Cylinder", (1, 1, 1), colour, (-sx / 4, sy / 2, 0), model="drum",
                           scale=(sx / 2, sy, sz)))
        parts.append(shape("DrumR", "Cylinder", (1, 1, 1), colour, (sx / 4, sy / 2, 0), model="drum",
                           scale=(sx / 2, sy, sz)))
    elif look == "pipe":
        parts.append(shape("Pipe", "Cylinder", (sx, sz, sy), colour, (0, sy / 2, 0), (90, 0, 0)))
    elif look == "spool":
        parts.append(shape("Spool", "Cylinder", (sx, sz, sy), colour, (0, sy / 2, 0), (90, 0, 0)))
    elif look == "logs":
        for k in range(3):
            parts.append(shape(f"Log{k}", "Cylinder", (sx / 3, sz, sy), colour,
                               (-sx / 3 + k * sx / 3, sy / 2, 0), (90, 0, 0)))
    else:
        parts.append(shape("Crate", "Box", (1, 1, 1), colour, (0, sy / 2, 0), model="crate", scale=(sx, sy, sz)))
    return obj(name, [
        comp("RigidBody", mass=mass, angularDrag=0.1),
        comp("BoxCollider", size=[sx, sy, sz], center=[0, sy / 2, 0]),
        comp("CargoSeat", seat=f"{TRACTOR}/Seat"),
    ], parts, active=False, tag="droping")


def zone_object(n, road, variant, with_timer):
    """The delivery zone of level n: a flat pad, a beacon and the trigger with its component."""
    beacon = shape("Beacon", "Cylinder", (3, 16, 3), [0.2, 0.95, 0.3, 0.45], (0, 8, 0))
    pad = shape("Pad", "Box", (9, 0.06, 14), [0.95, 0.8, 0.1, 1], (0, 0.03, 0))
    base = f"/Levels/Level{n}/Zone"
    if variant == "levelcomp":
        c = comp("levelcomp", loding="/Canvas/LoadingPanel", cube=base + "/Beacon",
                 wheelcolidrer=f"{TRACTOR}/WheelColliders", dmicollider=f"{TRACTOR}/DmiCollider",
                 Levelcomplet="/Canvas/LevelCompletePanel",
                 ParkingBarAct="/Canvas/ParkingBarAct", ParkingBar="/Canvas/ParkingBarAct/ParkingBar")
        if with_timer:
            c["fields"]["timer"] = "/Canvas/TimerText"
    else:
        c = comp("levelcomplte", cube=base + "/Beacon", ParkingBarAct="/Canvas/ParkingBarAct2",
                 ParkingBar="/Canvas/ParkingBarAct2/ParkingBar", complete_panel="/Canvas/CompletePanel",
                 loading="/Canvas/LoadingPanel")
    trigger = comp("BoxCollider", isTrigger=True, size=[10, 9, 16], center=[0, 3.5, 0])
    return obj("Zone", [trigger, c], [pad, beacon], position=road.zone, rotation=(0, road.zone_yaw, 0))


def guide_arrow():
    """Over the tractor, pointing along the road to the delivery zone (GuideArrow): the arena's
    glowing arrow on its dark outline (models/guide_arrow), tipped toward the chase view behind."""
    look = shape("Look", "Box", (1, 1, 1), [1, 1, 1, 1], rotation=(-25, 0, 0), model="guide_arrow")
    return obj("Guide", [comp("GuideArrow", follow=TRACTOR, height=4.2)], [look])


def level_group(n, road, heights, delivery, loss, with_timer):
    waypoints = [obj(f"W{k}", [], position=(x, height_at(heights, x, z), z)) for k, (x, _, z) in
                 enumerate(road.waypoints())]
    markers = []
    for k, (x, _, z) in enumerate(road.waypoints()[:-1]):
        if k % 2:
            continue
        yaw = road.yaw_at(min((k + 1) * WAYPOINT_EVERY, road.length))
        for side in (-1, 1):
            mx, mz = x + side * 6.5 * math.cos(yaw), z - side * 6.5 * math.sin(yaw)
            markers.append(shape(f"Post{k}{'L' if side < 0 else 'R'}", "Cylinder", (0.3, 1.2, 0.3),
                                 [0.95, 0.5, 0.1, 1], (mx, height_at(heights, mx, mz) + 0.6, mz)))
    loss_area = "CargoAreaOnce" if loss == "cargodrop" else "CargoAreaEvery"
    return obj(f"Level{n}", [comp("LevelLink", show=[f"{TRACTOR}/{loss_area}"])], [
        zone_object(n, road, delivery, with_timer),
        obj("Route", [], waypoints),
        obj("Posts", [], markers),
    ], active=False)


def meter(name, full):
    return obj(name, [rect((0.5, 0), (0, 80), (520, 70), [0, 0, 0, 0.5])], [
        text("Label", "Parking", (0.5, 1), (0, -15), (300, 30), 22),
        obj("ParkingBar", [rect((0.5, 0.35), (0, 0), (480, 26), [0.25, 0.23, 0.2, 1]),
                           comp("Slider", minValue=0, maxValue=full, value=0, interactable=False)]),
    ], active=False)


def hud(controller_type, with_timer):
    res = "/Controller"

    def rcall(h):
        return call(res, "resuming", h)

    kids = []
    if with_timer:
        kids.append(obj("TimerText", [rect((0.5, 1), (0, -45), (200, 64), [0, 0, 0, 0.35]),
                                      comp("Text", text="--", fontSize=44)]))
    kids += [
        button("PauseButton", "II", (0, 1), (70, -50), (100, 64), [rcall("Puse")]),
        button("MenuButton", "Menu", (1, 1), (-100, -50), (160, 64), [call(res, controller_type, "puse")]
               if controller_type == "gameplay" else [rcall("home")]),
        meter("ParkingBarAct", 10),
        meter("ParkingBarAct2", 3),
        text("NextCarefull", "Cargo lost! Drive carefully.", (0.5, 0.62), (0, 0), (800, 80), 44,
             [1, 0.45, 0.3, 1], active=False),
    ]
    retry = [rcall("retry")]
    if controller_type == "gameplaying":
        # The pause panel's retry reloads "Gameplay"; this scene's buttons reload this variant after it.
        retry.append(call("/Controller", "SceneLink", "LoadLinked"))
    kids += [
        panel("PausePanel", [obj("Box", [rect(size=(560, 420), color=PANEL)], [
            text("Title", "Paused", (0.5, 1), (0, -55), (500, 70), 44, GOLD),
            button("PauseResume", "Resume", (0.5, 0.5), (0, 70), on_click=[rcall("resume")]),
            button("PauseRetry", "Retry", (0.5, 0.5), (0, -10), on_click=retry),
            button("PauseHome", "Home", (0.5, 0.5), (0, -90), on_click=[rcall("home")]),
        ])], color=DIM, active=False),
        panel("FailPanel", [obj("Box", [rect(size=(560, 360), color=PANEL)], [
            text("Title", "Level Failed", (0.5, 1), (0, -60), (500, 70), 44, RESULT_TITLE),
            text("Reason", "", (0.5, 1), (0, -115), (500, 40), 26),  # why: the game fills it in
            button("FailRetry", "Retry", (0.5, 0.5), (0, 0), on_click=retry),
            button("FailHome", "Home", (0.5, 0.5), (0, -80), on_click=[rcall("home")]),
        ])], color=DIM, active=False),
        panel("LevelCompletePanel", [obj("Box", [rect(size=(560, 360), color=PANEL)], [
            text("Title", "Cargo Delivered!", (0.5, 1), (0, -60), (500, 70), 44, RESULT_TITLE),
            text("TimeLeft", "", (0.5, 1), (0, -115), (500, 40), 26),  # the game fills it in
            button("DeliveredNext", "Next", (0.5, 0.5), (0, -20),
                   on_click=[call("/Levels/Level0/Zone", "levelcomp", "next")]),
        ])], color=DIM, active=False),
        panel("CompletePanel", [obj("Box", [rect(size=(560, 360), color=PANEL)], [
            text("Title", "Level Complete!", (0.5, 1), (0, -60), (500, 70), 44, RESULT_TITLE),
            text("TimeLeft", "", (0.5, 1), (0, -115), (500, 40), 26),  # the game fills it in
            button("CompleteNext", "Next", (0.5, 0.5), (0, -20),
                   on_click=[call("/Levels/Level1/Zone", "levelcomplte", "next")]),
        ])], color=DIM, active=False),
        panel("LoadingPanel", [text("Text", "Loading...", (0.5, 0.5), (0, 0), (500, 80), 48),
                               obj("Spinner", [rect((0.5, 0.35), (0, 0), (60, 60), GOLD), comp("Spinner")])],
              color=[0.05, 0.05, 0.06, 1], active=False),
    ]
    return obj("Canvas", [rect(size=(1280, 720))], kids)


def delivery_of(n):
    return "levelcomp" if n % 2 == 0 else "levelcomplte"


def loss_of(n):
    return "cargodrop" if n % 4 in (0, 3) else "drop"


def game_time(road):
    """Seconds allowed: the road at 5 m/s (the tractor cruises near 10) plus 15 s."""
    return int(math.ceil(road.length / 5.0)) + 15


def level_scene(name, controller_type, table, cargo_pieces, yard_xz):
    roads = plan_roads(table)
    yard_h = sum(r.start[1] for r in roads) / len(roads)
    yard = (yard_xz[0], round(yard_h, 2), yard_xz[1])
    for r in roads:
        for (x, z, _, h) in r.coarse:
            if math.hypot(x - yard[0], z - yard[2]) < PAD_FADE + 4 and abs(h - yard[1]) > 1.0:
                raise SystemExit(f"{name}: the road of level {r.index} runs through the yard")
    heights = build_heights(roads, yard)
    for r in roads:
        err = abs(height_at(heights, r.start[0], r.start[2]) - r.start[1])
        allowed = 0.02 if r.ground == r.start[1] else 0.6
        assert err < allowed, f"level {r.index}: the ground misses the start by {err:.3f} m"
    timed = controller_type == "gameplay"
    levels = [level_group(n, r, heights, delivery_of(n), loss_of(n), timed) for n, r in enumerate(roads)]
    pieces = [cargo_piece(k, v) for k, v in cargo_pieces.items()]
    fields = {k: f"/Cargo/{k}" for k in cargo_pieces}
    fields.update(Level=[f"/Levels/Level{n}" for n in range(15)], player=TRACTOR)
    if controller_type == "gameplay":
        fields.update(GameTime=[game_time(r) for r in roads], LevelTime=0, Cube="/Levels",
                      LevelFailPannel="/Canvas/FailPanel", TimerText="/Canvas/TimerText")
    controller = [comp(controller_type, **fields),
                  comp("resuming", click="/Controller", pausepanel="/Canvas/PausePanel",
                       loading="/Canvas/LoadingPanel"),
                  comp("AudioSource", clip=CLICK)]
    if controller_type == "gameplaying":
        controller.append(comp("SceneLink", sceneName=name))
    objects = [
        obj("Controller", controller),
        obj("Terrain", [comp("Terrain", columns=GRID, rows=GRID, size=[MAP, 0, MAP], heights=heights,
                             color=[0.72, 0.6, 0.4, 1]), comp("HeightfieldCollider")],
            position=((LO + HI) / 2, 0, (LO + HI) / 2)),
        obj("Levels", [], levels),
        obj("Cargo", [], pieces),
        tractor(yard, timed),
        obj("ChaseCamera", [comp("Camera", fieldOfView=60, farClip=1500),
                            comp("VehicleCamera", playerVehicle=TRACTOR, chaseDistance=15, chaseHeight=6,
                                 farDistance=28, farHeight=12)],
            position=(yard[0], yard[1] + 6, yard[2] - 15)),
        hud(controller_type, timed),
        obj("Music", [comp("MusicPlayer", levelClips=LEVEL_MUSIC, levelKey="level_number")]),
        guide_arrow(),
    ]
    report = [(r.index, r.length, round(r.zone[0], 1), round(r.zone[2], 1)) for r in roads]
    return {"name": name, "objects": objects}, report


def write_json(path, scene):
    with open(path, "w") as f:
        json.dump(scene, f, separators=(",", ":"))
        f.write("\n")


def main():
    os.makedirs(TEXTURES, exist_ok=True)
    for name, rgb in PAINTS.items():
        write_png(os.path.join(TEXTURES, name + ".png"), rgb)
    write_json(os.path.join(SCENES, "ui.json"), ui_scene())
    scene, report = level_scene("Gameplay", "gameplay", GAMEPLAY_TABLE, GAMEPLAY_CARGO, (256, 180))
    write_json(os.path.join(SCENES, "gameplay.json"), scene)
    for row in report:
        print("Gameplay  level %2d: road %3d m, zone at %s %s" % row)
    scene, report = level_scene("Gameplay2", "gameplaying", GAMEPLAYING_TABLE, GAMEPLAYING_CARGO, (300, 300))
    write_json(os.path.join(SCENES, "gameplay2.json"), scene)
    for row in report:
        print("Gameplay2 level %2d: road %3d m, zone at %s %s" % row)


if __name__ == "__main__":
    main()
