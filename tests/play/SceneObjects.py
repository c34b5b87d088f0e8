"""The scene objects and components the recipe scene generators build, shared by
Level2SceneGen.py, Level3SceneGen.py and Level6Scene.py.

A builder writes only what differs from the engine's defaults. Each scene file
keeps the key order it was first written with, so a generator whose files order
some keys otherwise moves them with keys_last().
"""


def keys_last(d, *keys):
    """Moves the named keys that d holds to its end, in that order; returns d."""
    for k in keys:
        if k in d:
            d[k] = d.pop(k)
    return d


def asset(path):
    return {"asset": path}


def ref(path, comp=None):
    r = {"ref": path}
    if comp:
        r["component"] = comp
    return r


def obj(name, pos=(0, 0, 0), comps=None, children=None, active=True, scale=None, rot=None, layer=None):
    """A world object; pos None writes no position, a number for scale sets x and y."""
    o = {"name": name}
    if pos is not None:
        o["pos"] = list(pos)
    if not active:
        o["active"] = False
    if scale is not None:
        o["scale"] = list(scale) if isinstance(scale, (list, tuple)) else [scale, scale, 1]
    if rot is not None:
        o["rot"] = list(rot) if isinstance(rot, (list, tuple)) else rot
    if layer:
        o["layer"] = layer
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def ui(name, pos=(0, 0), size=(100, 100), comps=None, children=None, active=True, anchor=(0.5, 0.5), scale=None):
    """A UI object: a rectangle of `size` canvas pixels at `pos` from its anchor."""
    o = {"name": name, "layer": "UI",
         "rect": {"anchorMin": list(anchor), "anchorMax": list(anchor), "anchoredPosition": list(pos),
                  "sizeDelta": list(size)}}
    if not active:
        o["active"] = False
    if scale is not None:
        o["scale"] = [scale, scale, 1]
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def veil(o):
    """Stretches a UI object over its whole parent: a veil over the screen covers it
    on every shape of screen, not only on the canvas's reference size."""
    o["rect"].update({"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]})
    return o


def sprite(path, order=5, color=None, enabled=True):
    c = {"type": "SpriteRenderer"}
    if path is not None:
        c["sprite"] = asset(path)
    c["sortingOrder"] = order
    if color:
        c["color"] = color
    if not enabled:
        c["enabled"] = False
    return c


def image(path=None, colour=None, raycast=True, **fields):
    """A UI image; `fields` adds the image's own settings (fill type, amount)."""
    # The image's own "type" (simple or filled) would clash with the component's type key.
    c = {"component": "Image"} if "type" in fields else {"type": "Image"}
    if path:
        c["sprite"] = asset(path)
    if colour:
        c["color"] = colour
    if not raycast:
        c["raycastTarget"] = False
    c.update(fields)
    return c


def box(w=1.0, h=1.0, enabled=True, trigger=False):
    c = {"type": "BoxCollider2D", "size": [w, h]}
    if not enabled:
        c["enabled"] = False
    if trigger:
        c["isTrigger"] = True
    return c


def touch():
    return {"type": "SpriteTouch", "layerMask": 1}


def spine(path, order, anim="1standby", loop=True):
    """A skeleton animation; anim None starts none."""
    c = {"type": "SkeletonAnimation", "skeletonDataAsset": asset(path), "sortingOrder": order}
    if anim:
        c["animationName"] = anim
        c["loop"] = loop
    return c


def frames(paths, index=0):
    """The pictures an object switches between, showing the one at `index`."""
    return {"type": "DisplaySpriteFrames", "displaySpriteList": [asset(p) for p in paths], "displayIndex": index}
