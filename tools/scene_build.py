"""The scene-file pieces the scene generators share: objects, components, UI
rects, event bindings and full-screen panels, as the dicts the scene loader reads
(see src/engine/scene/scene_file.h), and the menus' 3D background (the dune, the
camera that looks at the vehicle on its crest, the see-through panel colour).
Keys come out in the order the files keep."""

import math

POSE = ("position", "rotation", "scale")

# Every 2D screen's buttons share one look: an orange (or, for going back and
# leaving, a dark) button with white text, which the window draws with a shadow.
BUTTON = [0.82, 0.52, 0.18, 1]
BUTTON_DARK = [0.32, 0.30, 0.28, 1]
BUTTON_TEXT = [1, 1, 1, 1]
# A loading screen's box (size, colour) behind its gold title and spinner, as
# the menus' pop-ups.
LOADING_BOX = ((560, 220), [0.18, 0.16, 0.13, 1])


def obj(name, components=(), children=(), pose=None, empty_components=True, **keys):
    """An object: "name", then `keys` in the order given (a None value and
    active=True are left out; position, rotation and scale pass through `pose`
    when one is given), "components" (when empty too, unless empty_components is
    false) and "children" (when there are any)."""
    o = {"name": name}
    for k, v in keys.items():
        if v is None or (k == "active" and v):
            continue
        o[k] = pose(v) if pose and k in POSE else v
    if components or empty_components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def comp(type_, empty_fields=True, **fields):
    """A component with its fields ("fields" left out when there are none, unless empty_fields)."""
    c = {"type": type_}
    if fields or empty_fields:
        c["fields"] = fields
    return c


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 40), color=None):
    f = {"anchor": [anchor[0], anchor[1], 0], "pos": [pos[0], pos[1], 0], "size": [size[0], size[1], 0]}
    if color:
        f["color"] = color
    return {"type": "UiRect", "fields": f}


def binding(target, type_, handler, arg=None):
    """An event binding: `handler` of the `type_` component on the object at `target`."""
    b = {"target": target, "type": type_, "handler": handler}
    if arg is not None:
        b["arg"] = arg
    return b


def panel(name, children, color, size=(1280, 720), active=True):
    """A full-screen (or `size`) coloured panel holding `children`."""
    return obj(name, [rect(size=size, color=color)], children, active=active)


# ---------------------------------------------------------------- the menus' background
# Every menu (the main menu and the cargo menu) shows its chosen vehicle on the
# crest of one dune under the day sky, through panels of this see-through colour.

MENU_PANEL = [0.10, 0.09, 0.08, 0.55]
MENU_FIELD_OF_VIEW = 50


def dune_height(x, z):
    """The menus' dune: a flat crest round the vehicle (height 0 within 5 m), the
    sand falling away from it, and wide ridges further out under the sky."""
    r = math.hypot(x, z)
    fall = -0.004 * max(0.0, r - 5.0) ** 2 if r < 45 else -0.004 * 40 ** 2 - 0.05 * (r - 45)
    ridges = 2.0 * math.sin(x / 23.0 + 0.7) * math.cos(z / 31.0) * min(1.0, max(0.0, (r - 20) / 40))
    return round(fall + ridges, 2)


def menu_dune(columns=49, size=240.0):
    """The dune as a Terrain object ("Dune") centred on the origin, where the vehicle stands."""
    step = size / (columns - 1)
    heights = [dune_height(-size / 2 + i * step, -size / 2 + j * step) for j in range(columns) for i in range(columns)]
    o = obj("Dune", [{"type": "Terrain", "fields": {"columns": columns, "rows": columns, "size": [size, 0, size],
                                                    "heights": heights, "color": [0.86, 0.69, 0.45, 1]}}])
    o["position"] = [0, 0, 0]
    return o


def menu_camera(name, position, rotation):
    """The camera looking at the vehicle on the dune's crest from `position` (its
    distance and height are the vehicle's to choose, the lens is the menus')."""
    return obj(name, [{"type": "Camera", "fields": {"fieldOfView": MENU_FIELD_OF_VIEW}}], position=list(position),
               rotation=list(rotation))
