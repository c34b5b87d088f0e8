"""The eat scene's photo layout of the cup scenes.

The eat scene photographs the product's eaten parts with the photo camera (layer
8 only) and hands the photo to the bite picture ("/GameView/EatPic"), an eraser
over that source ("Scribble"). For the photo to land undistorted where the parts
stood, the picture (300 x 300 canvas pixels, 3 x 3 units at scale 1) and the
camera are centred on the parts, the camera sees exactly the picture's square,
and the photo is taken at the picture's size (the small world-space canvas
"/PhotoCanvas" the Captrue measures).

lay_out(objects, centre, scale) applies it to a scene's object list in place;
run as a script it does so to a scene file:
    python3 tools/EatPicLayout.py content/scenes/Level4.scene.json 0 1.9 1
"""
import json
import sys

PHOTO_LAYER = 8
PICTURE_UNITS = 3.0  # a 300-pixel canvas at 100 pixels a unit


def _child(node, name):
    for c in node.get("children", []):
        if c["name"] == name:
            return c
    raise KeyError(name)


def _path(objects, path):
    names = path.split("/")
    node = next(o for o in objects if o["name"] == names[0])
    for n in names[1:]:
        node = _child(node, n)
    return node


def _set_layer(node, layer):
    node["layer"] = layer
    for c in node.get("children", []):
        _set_layer(c, layer)


def _has(node, kind):
    return any(c.get("type") == kind for c in node.get("components", []))


def _orders(node):
    for c in node.get("components", []):
        if c.get("type") == "SpriteRenderer":
            yield c.get("sortingOrder", 0)
    for c in node.get("children", []):
        yield from _orders(c)


def eaten_parts(cup):
    """The cup's children the eat scene hides for the photo: those not tagged
    "Cup" that have a picture, and the sprinkles."""
    return [c for c in cup.get("children", [])
            if (c.get("tag") != "Cup" and _has(c, "SpriteRenderer")) or c["name"] == "ShowSprinkle"]


def lay_out(objects, centre, scale=1.0):
    cx, cy = centre
    for part in eaten_parts(_path(objects, "GameView/Dec/Cup")):
        _set_layer(part, PHOTO_LAYER)

    cup = _path(objects, "GameView/Dec/Cup")
    pic = _path(objects, "GameView/EatPic")
    # A cup in a box has the picture jump in, landing 0.2 units above where it starts.
    lift = 0.2 if any(c["name"] == "Box" for c in cup.get("children", [])) else 0
    pic["pos"] = [cx, round(cy - lift, 4), -1]
    if scale != 1:
        pic["scale"] = [scale, scale, 1]
    else:
        pic.pop("scale", None)
    for c in pic["components"]:
        if c["type"] == "RenderTexturePainter":
            c["paintType"] = "Scribble"
            # Drawn over the cup and its parts, as the parts were.
            c["m_SortingOrder"] = max(_orders(cup), default=0) + 1

    camera = _path(objects, "PhotoCamera")
    camera["pos"] = [cx, cy, -10]
    for c in camera["components"]:
        if c["type"] == "Camera":
            c["orthographicSize"] = PICTURE_UNITS * scale / 2

    if not any(o["name"] == "PhotoCanvas" for o in objects):
        at = objects.index(camera) + 1
        objects.insert(at, {"name": "PhotoCanvas", "active": False,
                            "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, 0],
                                     "sizeDelta": [300, 300]},
                            "components": [{"type": "Canvas", "renderMode": "WorldSpace"}]})
    pop = _path(objects, "Canvas/EatPicPop")
    for c in pop["components"]:
        if c["type"] == "Captrue":
            c["canvas"] = {"ref": "/PhotoCanvas", "component": "Canvas"}
    # The popup flashes the photo over the whole screen for a moment: the
    # photo is the picture's square, so the flash stays clear.
    photo = _child(pop, "Photo")
    for c in photo["components"]:
        if c["type"] == "RawImage":
            c["color"] = [1, 1, 1, 0]
    return objects


if __name__ == "__main__":
    path, x, y, s = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
    with open(path) as f:
        scene = json.load(f)
    lay_out(scene["objects"], (x, y), s)
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
