#!/usr/bin/env python3
"""The hint hand every recipe scene shows: one picture, placed by its fingertip.

    python3 tools/HintHand.py content/scenes/*.scene.json           # from the repository root
    python3 tools/HintHand.py --check content/scenes/*.scene.json   # fails if a scene would change

Scenes are data, edited as data; this script rewrites the hint objects of the
scenes it is given in place (nothing else changes, and a scene already right is
not written). The test run checks that every scene is as it would leave it.

The UI's hint objects "HandUITip" (the moving hand), "HandClickTip" (the tapping
hand, with its tap ring "Arrows" and its hold ring "Quan") and "ArcClickTip" all draw the pointing hand
"UI/HintHand": a hand pointing left, turned so that it points down and to the
left, with its rect's pivot just beyond the fingertip. Placing a hint at a point
puts the fingertip there and the hand above and to the right of it, clear of the
target's middle and of the word beneath its picture; no pixel of the hand lies
on the point itself. The tapping hand's tap ring and its hold ring are open rings centred on the
fingertip.

The hand is drawn over everything else of the UI and over its own ring and
arrows: each hint object sorts on its own (a canvas of its own, above the rest of
the UI), its ring and arrows just beneath it. An arrows picture laid over the
hand's own middle would hide the hand: it is left off (the scene's code shows the
arrows it needs, placed beside the hand).
"""
import json
import sys

HAND = "UI/HintHand"
RING = "UI/HintRing"
SIZE = [96, 96]
# The fingertip of the hand picture lies at (8, 54) of its 96 x 96 pixels and its
# dark outline 3 pixels further; the pivot lies on the picture's edge, 5 pixels
# beyond the outline, so that a press at the hint point is not on the hand.
PIVOT = [0.0, 0.5625]
TURN = [0, 0, 40]  # degrees: the finger points down and to the left
RING_SIZE = [110, 110]
# The tap ring stays within the point's own neighbourhood: none of it reaches
# down over the word beneath a picture.
TAP_RING_SIZE = [38, 38]
TIPS = ("HandUITip", "HandClickTip", "ArcClickTip")
# The sorting of the hand and of the pictures it carries: above the UI's own (0).
HAND_ORDER = 30
CARRIED_ORDER = HAND_ORDER - 1
ARROWS = ("Arrows", "SpriteArrows")


def _image(obj, asset):
    """Makes the object's Image draw `asset` in its own colours, taking no touches."""
    comps = [c for c in obj.get("components", []) if c.get("type") != "Image"]
    obj["components"] = [{"type": "Image", "raycastTarget": False, "sprite": {"asset": asset}}] + comps


def _sorted(obj, order):
    """Makes the object draw at `order` of the UI's sorting layer, above the rest of the UI."""
    comps = [c for c in obj.get("components", []) if c.get("type") != "Canvas"]
    obj["components"] = comps + [{"type": "Canvas", "overrideSorting": True, "sortingLayerName": "UI",
                                  "sortingOrder": order}]


def _over_hand(child):
    """Whether a carried picture lies over the hand's middle (its rect centred on the hand's)."""
    rect = child.get("rect", {})
    if rect.get("anchorMin", [0.5, 0.5]) != [0.5, 0.5]:
        return False
    x, y = rect.get("anchoredPosition", [0, 0])
    w, h = rect.get("sizeDelta", [0, 0])
    return abs(x) < (SIZE[0] + w) / 2 - 8 and abs(y) < (SIZE[1] + h) / 2 - 8


def _tip(obj):
    rect = obj.setdefault("rect", {})
    rect["sizeDelta"] = list(SIZE)
    rect["pivot"] = list(PIVOT)
    obj["rot"] = list(TURN)
    _image(obj, HAND)
    _sorted(obj, HAND_ORDER)
    for child in obj.get("children", []):
        if child.get("name") in ARROWS and obj.get("name") == "HandClickTip":
            # The tapping hand's tap ring says "tap here": it is centred on the
            # fingertip, where the press goes, in whichever way the hand is turned.
            r = child.setdefault("rect", {})
            r["anchorMin"] = list(PIVOT)
            r["anchorMax"] = list(PIVOT)
            r["anchoredPosition"] = [0, 0]
            r["sizeDelta"] = list(TAP_RING_SIZE)
            _sorted(child, CARRIED_ORDER)
        elif child.get("name") in ARROWS:
            if _over_hand(child):
                child["active"] = False
            _sorted(child, CARRIED_ORDER)
        if child.get("name") == "Quan":
            r = child.setdefault("rect", {})
            r["anchorMin"] = list(PIVOT)
            r["anchorMax"] = list(PIVOT)
            r["anchoredPosition"] = [0, 0]
            r["sizeDelta"] = list(RING_SIZE)
            _image(child, RING)
            _sorted(child, CARRIED_ORDER)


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


def main(args):
    check = "--check" in args
    stale = 0
    for path in (a for a in args if a != "--check"):
        with open(path, encoding="utf-8") as f:
            raw = f.read()
        scene = json.loads(raw)
        before = json.dumps(scene, sort_keys=True)
        n = apply(scene["objects"])
        if json.dumps(scene, sort_keys=True) == before:
            continue
        stale += 1
        if check:
            print("%s: its hint objects are not the shared hint hand (run tools/HintHand.py on it)" % path)
            continue
        with open(path, "w", encoding="utf-8") as f:
            f.write(json.dumps(scene, indent=1) + ("\n" if raw.endswith("\n") else ""))
        print("%s: %d hint objects rewritten" % (path, n))
    return 1 if check and stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
