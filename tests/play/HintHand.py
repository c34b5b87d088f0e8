#!/usr/bin/env python3
"""The hint hand every recipe scene shows: one picture, placed by its fingertip.

    python3 tests/play/HintHand.py content/scenes/Level1.scene.json ...   # from the repository root

The scene generators call apply() on the objects they write; the scenes written
by hand are rewritten in place by this script (only their hint objects change).

The UI's hint objects "HandUITip" (the moving hand), "HandClickTip" (the tapping
hand, with its hold ring "Quan") and "ArcClickTip" all draw the pointing hand
"UI/HintHand": a hand pointing left, turned so that it points down and to the
left, with its rect's pivot just beyond the fingertip. Placing a hint at a point
puts the fingertip there and the hand above and to the right of it, clear of the
target's middle and of the word beneath its picture; no pixel of the hand lies
on the point itself. The hold ring is an open ring centred on the fingertip.
"""
import json
import sys

HAND = "UI/HintHand"
RING = "UI/HintRing"
SIZE = [96, 96]
# The fingertip of the hand picture lies at (8, 54) of its 96 x 96 pixels; the pivot
# lies 5 pixels beyond it, so that a press at the hint point is not on the hand.
PIVOT = [0.03, 0.5625]
TURN = [0, 0, 40]  # degrees: the finger points down and to the left
RING_SIZE = [110, 110]
TIPS = ("HandUITip", "HandClickTip", "ArcClickTip")


def _image(obj, asset):
    """Makes the object's Image draw `asset` in its own colours, taking no touches."""
    comps = [c for c in obj.get("components", []) if c.get("type") != "Image"]
    obj["components"] = [{"type": "Image", "raycastTarget": False, "sprite": {"asset": asset}}] + comps


def _tip(obj):
    rect = obj.setdefault("rect", {})
    rect["sizeDelta"] = list(SIZE)
    rect["pivot"] = list(PIVOT)
    obj["rot"] = list(TURN)
    _image(obj, HAND)
    for child in obj.get("children", []):
        if child.get("name") == "Quan":
            r = child.setdefault("rect", {})
            r["anchorMin"] = list(PIVOT)
            r["anchorMax"] = list(PIVOT)
            r["anchoredPosition"] = [0, 0]
            r["sizeDelta"] = list(RING_SIZE)
            _image(child, RING)


def apply(objects):
    """Gives the hint objects under each "Canvas" the hint hand; returns how many."""
    n = 0
    for root in objects:
        if root.get("name") != "Canvas":
            continue
        for obj in root.get("children", []):
            if obj.get("name") in TIPS:
                _tip(obj)
                n += 1
    return n


def main(paths):
    for path in paths:
        with open(path, encoding="utf-8") as f:
            raw = f.read()
        scene = json.loads(raw)
        n = apply(scene["objects"])
        with open(path, "w", encoding="utf-8") as f:
            f.write(json.dumps(scene, indent=1) + ("\n" if raw.endswith("\n") else ""))
        print("%s: %d hint objects" % (path, n))


if __name__ == "__main__":
    main(sys.argv[1:])
