#!/usr/bin/env python3
"""Generates content/scenes/arena.json: the arena level scene with its 15 levels.

Each level is laid out from its own seed, so the output is the same on every run:
a 320 m square of sandy terrain with hills, a winding chain of checkpoint gates
that ends at the finish, ponds (water volumes) and explosive barrels (fail
objects) off the driving line, rocks, and a fence round the edge. The countdown
of a level is worked out from the length of its chain, for the slowest vehicle.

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
FORCED_TIME = {2: 60}  # level index 2 has a 60 s countdown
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


class Ground:
    """Rolling hills, with ponds pressed into them."""

    def __init__(self, rng):
        self.phase = (rng.uniform(0, 6.28), rng.uniform(0, 6.28))
        self.hills = [
            (rng.uniform(-HALF, HALF), rng.uniform(-HALF, HALF), rng.uniform(2.0, 7.0), rng.uniform(18, 45))
            for _ in range(rng.randint(7, 10))
        ]
        self.scale = 1.0
        self.ponds = []

    def raw(self, x, z):
        h = 1.5 * math.sin(x / 37 + self.phase[0]) * math.cos(z / 29 + self.phase[1])
        for cx, cz, amp, sig in self.hills:
            h += amp * math.exp(-((x - cx) ** 2 + (z - cz) ** 2) / (2 * sig * sig))
        h *= self.scale
        for cx, cz in self.ponds:
            h -= 3.2 * math.exp(-((x - cx) ** 2 + (z - cz) ** 2) / (2 * 9.0 * 9.0))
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


def heading_deg(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1])) % 360


def build_level(index):
    rng = random.Random(7919 * (index + 1))
    stops = 4 + index // 3  # checkpoints plus the finish
    seg_min, seg_max = (48, 70) if index < 3 else (58, 86)
    pts = make_path(rng, stops, seg_min, seg_max)
    ground = Ground(rng)
    # Ponds near the line but off it, where a careless driver can end up in them.
    ponds = []
    for _ in range(2 if index < 5 else 3):
        ponds.append(place_away(rng, pts, 24, ponds + [pts[0]], 40, near_path=(26, 40)))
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
                                         heights=[v for row in g for v in row], color=[0.78, 0.64, 0.43, 1]),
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
        surface = bottom + 2.0
        low, top = bottom - 1.0, surface + 0.5
        children.append(obj(f"Water{k + 1}", [comp("BoxCollider", isTrigger=True, size=[16, r2(top - low), 16])],
                            tag="Water", position=vec(p[0], (low + top) / 2, p[1]), children=[
                                obj("Surface", [shape("Box", [19, 0.12, 19], [0.16, 0.42, 0.6, 0.72], "pond", water=True)],
                                    position=vec(0, surface - (low + top) / 2, 0))]))
    barrels = []
    for k in range(2 if index < 4 else 3):
        p = place_away(rng, pts, 8.5, ponds + barrels + [pts[0]], 14, near_path=(9, 11))
        barrels.append(p)
        children.append(obj(f"Barrel{k + 1}", [comp("BoxCollider", size=[1.4, 2.0, 1.4]), comp("ArenaLevelFail"),
                                               shape("Cylinder", [1.2, 1.9, 1.2], [0.85, 0.2, 0.08, 1], "barrel")],
                            position=vec(p[0], h(p) + 0.95, p[1])))
    rocks = []
    for k in range(6):
        p = place_away(rng, pts, 22, ponds + barrels + rocks + [pts[0]], 16)
        rocks.append(p)
        s = rng.uniform(2, 5)
        children.append(obj(f"Rock{k + 1}", [comp("BoxCollider", size=vec(s, s * 0.7, s * 1.2))],
                            position=vec(p[0], h(p) + s * 0.25, p[1]), rotation=vec(0, rng.uniform(0, 90), 0),
                            children=[obj("Look", [shape("Box", [1, 1, 1], [0.55, 0.47, 0.38, 1], f"rock{k % 3 + 1}")],
                                          scale=vec(s * 1.1, s * 0.9, s * 1.3))]))
    fence = []
    for k, (x, z, sx, sz) in enumerate([(0, HALF - 1, TERRAIN_SIZE, 2), (0, -HALF + 1, TERRAIN_SIZE, 2),
                                        (HALF - 1, 0, 2, TERRAIN_SIZE), (-HALF + 1, 0, 2, TERRAIN_SIZE)]):
        fence.append(obj(f"Fence{k + 1}", [comp("BoxCollider", size=[sx, 6, sz]),
                                           shape("Box", [sx, 6, sz], [0.6, 0.5, 0.36, 1])],
                         position=vec(x, 6, z)))
    children.append(obj("Fence", children=fence))
    fx = pts[-1]
    sparks = [obj(f"Spark{k + 1}", [shape("Sphere", [1.2, 1.2, 1.2], c)],
                  position=vec(3.5 * math.cos(k * 1.26), 2 + (k % 2) * 2, 3.5 * math.sin(k * 1.26)))
              for k, c in enumerate([[1, 0.3, 0.2, 1], [1, 0.9, 0.2, 1], [0.3, 1, 0.4, 1], [0.3, 0.6, 1, 1],
                                     [1, 0.4, 0.9, 1]])]
    children.append(obj(f"Fireworks{index + 1}", active=False, position=vec(fx[0], h(fx) + 6, fx[1]), children=sparks))

    length = sum(math.hypot(pts[k + 1][0] - pts[k][0], pts[k + 1][1] - pts[k][1]) for k in range(len(pts) - 1))
    seconds = FORCED_TIME.get(index, 5 * math.ceil((length / 11.0 + 10) / 5))
    root = obj(name, active=False, children=children)
    root["comment"] = f"{stops} gates, {length:.0f} m of driving line, {seconds} s"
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


def panel(name, title, buttons, box=(560, 460), tag=None, detail=False):
    inner = [obj("Title", [rect((0.5, 1), (0, -55), (520, 70)), text(title, 44, [1, 0.9, 0.6, 1])])]
    if detail:  # a line the game fills in: what the result was and why
        inner.append(obj("Detail", [rect((0.5, 1), (0, -110), (520, 40)), text("", 26, [0.95, 0.92, 0.85, 1])]))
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
        panel("LevelCompletePanel", "Level Complete!", detail=True, buttons=[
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
        obj("Arrow", [shape("Arrow", [1.3, 1.3, 2.6], [0.2, 0.95, 0.3, 1])], position=[0, 3.4, 0])])
    return {
        "name": "Arena",
        "objects": [
            obj("Levels", children=levels),
            player,
            obj("ChaseCamera", [comp("Camera", fieldOfView=60), comp("VehicleCamera", playerVehicle="/Player")],
                position=[0, 7, -8]),
            obj("Rain", [comp("RainFall")], active=False),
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
        print(f"level {k}: {4 + k // 3} gates, {length:.0f} m, {seconds} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
