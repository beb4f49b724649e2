"""The scene-file pieces the scene generators share: objects, components, UI
rects, event bindings and full-screen panels, as the dicts the scene loader reads
(see src/engine/scene/scene_file.h). Keys come out in the order the files keep."""

POSE = ("position", "rotation", "scale")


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
