#!/usr/bin/env python3
"""Writes the scene "Level2" (the level-1 fruit cup) and its placeholder content.

    python3 tests/play/Level2SceneGen.py        # from the repository root

Writes content/scenes/Level2.scene.json and, under content/Resources, the cup's
pictures (.pic.json), skeletons (.skel.json) and sounds (.snd.json) that do not
exist yet (files that exist are left alone). Positions are world units; the
camera shows x in [-3.84, 3.84] and y in [-5.68, 5.68].
"""
import json
import os
import sys

import EatPicLayout
import HintHand
import SceneObjects
from SceneObjects import box, image, keys_last, obj, ref, touch, ui, veil

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RES = os.path.join(ROOT, "content", "Resources")
FRUITS = ["Orange", "Banana", "StrawBerry"]
FRUIT_COLOUR = {"Orange": "#FF9A1F", "Banana": "#FFE14A", "StrawBerry": "#F03A4E"}
FRUIT_SHAPE = {"Orange": "circle", "Banana": "ellipse", "StrawBerry": "triangle"}
ST = "Make1/FruitCup/"  # the cup's stage art

written = []


def write(path, data, overwrite=False):
    full = os.path.join(RES, path)
    overwrite = overwrite or path.startswith(ST)  # the cup's own stage art is always rewritten
    if os.path.exists(full) and not overwrite:
        return
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    written.append(path)


def pic(path, w, h, colour, shape="roundrect", label="", **extra):
    d = {"size": [w, h], "color": colour, "shape": shape, "border": 3, "borderColor": "#00000066"}
    if label:
        d["label"] = label
    d.update(extra)
    write(path + ".pic.json", d)
    return path


def snd(path, length=0.4, tone=440):
    write(path + ".snd.json", {"length": length, "tone": tone})


def skel(path, parts, anims, slots=None):
    """parts: list of (slot, sprite path, x, y); slots: {slot: [(name, w, h, colour, x, y)]} (first shown)."""
    d = {"bones": [{"name": "root"}], "slots": [], "skins": {"default": {}}, "animations": {}}
    for slot, sprite, x, y in parts:
        d["slots"].append({"name": slot, "attachment": slot})
        d["skins"]["default"][slot] = {slot: {"sprite": sprite, "x": x, "y": y}}
    for slot, atts in (slots or {}).items():
        d["slots"].append({"name": slot, "attachment": atts[0][0]})
        d["skins"]["default"][slot] = {
            n: {"width": w, "height": h, "color": c, "x": x, "y": y} for (n, w, h, c, x, y) in atts}
    for name, dur in anims.items():
        d["animations"][name] = {"duration": dur}
    write(path + ".skel.json", d, overwrite=True)
    return path


# ---- scene building --------------------------------------------------------------------------

def sprite(path, order=1, colour=None):
    return keys_last(SceneObjects.sprite(path, order, colour), "sprite", "color")


def spine(path, order=2, anim="1standby", loop=False):
    return SceneObjects.spine(path, order, anim, loop)


def tap_target(name, pos, w=1.2, h=1.2, picture=None, order=5):
    """A tap target: a disabled collider (the binders enable it) and a touch component after it."""
    comps = [sprite(picture, order)] if picture else []
    return obj(name, pos, comps + [box(w, h, enabled=False), touch()])


def particle(name, pos=(0, 0, 0), colour="#FFFFFF", loop=False, rate=0, burst=16, size=0.2, speed=2.0):
    main = {"duration": 1.0, "loop": loop, "playOnAwake": False, "startLifetime": 0.8, "startSpeed": speed,
            "startSize": size, "startColor": colour}
    em = {"rateOverTime": rate, "bursts": [] if rate else [{"time": 0, "count": burst}]}
    return obj(name, pos, [{"type": "ParticleSystem", "main": main, "emission": em}])


def frames(paths, index=0):
    return keys_last(SceneObjects.frames(paths, index), "displaySpriteList")


# ---- pictures ---------------------------------------------------------------------------------

def fruit_pictures():
    suffix = {"": (80, 80, "", "fruit"), "Leave": (46, 34, "#3BB54A", "leaf"), "Dirty": (70, 70, "#7A5230AA", "dirt"),
              "Cut": (90, 80, "", "cut"), "CutSmall": (30, 30, "", ""), "Stir": (220, 110, "", "juice"),
              "Blender": (220, 110, "", "batter"), "Mask": (220, 40, "#FFFFFFAA", ""),
              "Ice": (120, 70, "", "ice"), "Logo": (70, 50, "#FFFFFF", "")}
    for f in FRUITS:
        colour = FRUIT_COLOUR[f]
        short = {"Orange": "OR", "Banana": "BA", "StrawBerry": "ST"}[f]
        for s, (w, h, c, lab) in suffix.items():
            shape = FRUIT_SHAPE[f] if s in ("", "Cut", "CutSmall") else ("ellipse" if s == "Leave" else "roundrect")
            label = short if s in ("", "Logo") else (short + " " + lab if lab else "")
            pic("Make1/%s/%s%s" % (f, f, s), w, h, c or colour, shape, label)
        pic("Make1/%s_basket" % f, 220, 180, colour, "roundrect", "BASKET " + short, labelColor="#5A3300")
        pic(f, 120, 120, colour, FRUIT_SHAPE[f], short)  # the popup's fruit picture
    pic("Milk", 120, 120, "#FFFFFF", "roundrect", "MILK")
    pic("Make1/Cup1", 130, 110, "#C9E8FF", "roundrect", "CUP")


def stage_pictures():
    p = {}
    def s(name, w, h, colour, shape="roundrect", label=""):
        p[name] = pic(ST + name, w, h, colour, shape, label)
    for i, c in enumerate(["#CFEFFF", "#FFF3D6", "#E6FFE0", "#FFE4F0", "#EDE4FF"]):
        s("bg%d" % i, 768, 1136, c, "rect", "")
    s("table", 700, 120, "#C89B6D", "rect", "")
    s("choice_bg", 680, 300, "#FFFFFFCC", "roundrect", "")
    for f in FRUITS:
        # a crown of leaves, no fruit drawn into it: the fruits to pick hang on it
        p["tree_" + f] = pic(ST + "tree_" + f, 600 if f == "Orange" else 420, 520,
                             "#5FBF55" if f != "StrawBerry" else "#8ED16F",
                             "ellipse" if f != "StrawBerry" else "roundrect", "", emoji="")
    s("trunk", 80, 300, "#8B5A2B", "rect", "")
    s("ground", 800, 60, "#7CC36B", "rect", "")
    s("cloud", 160, 70, "#FFFFFF", "ellipse", "")
    s("leaf_small", 24, 16, "#2E9E3E", "ellipse", "")
    s("basket", 160, 110, "#C8843E", "roundrect", "BASKET")
    s("truck", 340, 190, "#4A90E2", "roundrect", "TRUCK")
    s("wheel", 60, 60, "#333333", "circle", "")
    s("fence", 300, 30, "#8B5A2B", "rect", "")
    s("belt", 800, 60, "#555A66", "rect", "")
    s("button_red", 70, 70, "#E8413C", "circle", "TAP")
    s("handle", 60, 90, "#E8413C", "roundrect", "PULL")
    s("needle", 30, 160, "#B0B8C8", "triangle", "")
    s("knife", 60, 150, "#D9DDE6", "roundrect", "KNIFE")
    s("peel", 40, 40, "#FFB347", "diamond", "")
    s("skin", 80, 30, "#E6C229", "ellipse", "")
    s("mixbox", 260, 160, "#B7E3F7AA", "roundrect", "BOX")
    s("conduit", 200, 70, "#9AA5B1", "roundrect", "PIPE")
    s("valve", 60, 60, "#E8413C", "star", "")
    s("salt", 70, 110, "#FFFFFF", "roundrect", "SALT")
    s("salt_pour", 110, 70, "#FFFFFF", "roundrect", "SALT")
    s("sugar", 70, 110, "#FFD6E8", "roundrect", "SUGAR")
    s("sugar_pour", 110, 70, "#FFD6E8", "roundrect", "SUGAR")
    s("salt_pile", 180, 30, "#F4F4F4", "ellipse", "")
    s("sugar_pile", 180, 30, "#FFC0DA", "ellipse", "")
    s("butter", 60, 40, "#FFE27A", "roundrect", "")
    s("egg", 50, 64, "#FFF7E6", "ellipse", "EGG")
    s("egg_broken", 60, 50, "#FFD54A", "star", "")
    s("egg_shell", 60, 40, "#FFF7E6", "triangle", "")
    s("egg_yolk", 50, 40, "#FFC21A", "circle", "")
    s("milk_pool", 220, 100, "#FFFFFF", "roundrect", "MILK")
    s("clip_arm", 420, 30, "#9AA5B1", "rect", "")
    s("icetool", 160, 110, "#8FD3FF", "roundrect", "FREEZE")
    s("icetool_on", 160, 110, "#3FA9F5", "roundrect", "SNOW")
    s("cupbody", 140, 120, "#FFFFFF", "roundrect", "")
    s("package_open", 300, 160, "#D9A066", "roundrect", "PACK")
    s("package_front", 300, 60, "#C68B4E", "rect", "")
    s("package_closed", 300, 200, "#B97A3D", "roundrect", "DONE")
    s("box_truck", 120, 90, "#D9A066", "roundrect", "BOX")
    s("door", 120, 160, "#2F6DB5", "rect", "DOOR")
    s("coin", 50, 50, "#FFD700", "circle", "$")
    s("bite", 80, 80, "#FFFFFF", "circle", "BITE")
    s("btn_next", 120, 120, "#36C46B", "circle", "NEXT")
    s("btn_before", 120, 120, "#F5A623", "circle", "BACK")
    s("btn_home", 100, 100, "#4A90E2", "circle", "HOME")
    s("hand", 80, 100, "#FFD8B0", "roundrect", "HAND")
    s("black", 768, 1136, "#000000B0", "rect", "")
    s("bar", 760, 170, "#FFF1C9", "roundrect", "")
    s("icon_frame", 120, 120, "#FFFFFF", "roundrect", "")
    s("btn_more", 100, 100, "#9B59B6", "roundrect", "")
    s("suds_bubble", 260, 200, "#5DADE2", "roundrect", "")
    s("btn_share", 110, 110, "#26A69A", "circle", "")
    s("none", 90, 90, "#DDDDDD", "circle", "X")
    return p


# Machines: (file, body label, colour, body size, body offset)
MACHINES = {
    "scissors": ("SCISSORS", "#B0B8C8", (90, 120), (0, 2.3)),
    "conveyor": ("", "#555A66", (800, 60), (0, 3.4)),
    "leaves": ("LEAVES", "#6AB04C", (260, 200), (0, 1.0)),
    "wash": ("WASH", "#5DADE2", (320, 300), (0, 0.6)),
    "skinning": ("PEELER", "#E67E22", (260, 200), (0, 0.9)),
    "cutmachine": ("CUTTER", "#95A5A6", (260, 200), (0, 0.9)),
    "juice": ("JUICER", "#F39C12", (200, 180), (0, 0.7)),
    "butter": ("BUTTER", "#F7DC6F", (200, 160), (0, 1.2)),
    "egg": ("EGGS", "#FAD7A0", (200, 160), (0, 1.6)),
    "milk": ("MILK", "#EBF5FB", (180, 220), (1.2, 1.6)),
    "blender": ("MIXER", "#AF7AC5", (160, 240), (0, 2.6)),
    "glassbox": ("GLASS BOX", "#D6EAF8", (280, 200), (0, 0)),
    "icecream": ("ICE CREAM", "#F5B7B1", (220, 280), (0, 2.0)),
    "sort": ("LABEL", "#A569BD", (220, 200), (0, 8.2)),
    "candy": ("SPRINKLES", "#FF7EB6", (200, 160), (0, 2.4)),
    "sugarm": ("SUGAR", "#FFFFFF", (200, 160), (0, 2.4)),
    "lid": ("LID", "#FFB6C1", (220, 140), (0, 1.9)),
    "boxm": ("WRAP", "#82E0AA", (220, 160), (0, 7.6)),
    "stickers": ("STICKERS", "#F9E79F", (220, 160), (0, 7.6)),
    "transport": ("", "#888888", (10, 10), (0, 0)),
    "character": ("", "#FFFFFF", (10, 10), (0, -20)),
    "carani": ("SHOP", "#4A90E2", (300, 200), (0, 0)),
    "coinani": ("COINS", "#FFD700", (120, 80), (0, 0)),
}

VARIANT_COLOURS = ["#FF5E5E", "#5EC8FF", "#8EE05E", "#FFC55E", "#C27CFF", "#FF8ED1"]


def machines():
    out = {}
    for key, (label, colour, (w, h), (x, y)) in MACHINES.items():
        pic(ST + "m_" + key, w, h, colour, "roundrect", label)
        out[key] = (ST + "skel/" + key, ST + "m_" + key, x, y)
    return out


def icon_slot(n, y=0.0, x=0.0):
    return [("v%d" % k, 0.5, 0.5, VARIANT_COLOURS[k % len(VARIANT_COLOURS)], x, y) for k in range(n)]


def build_skeletons(m):
    A = {"1standby": 1.0, "2work": 1.0}
    def body(k):
        path, spr, x, y = m[k]
        return [("body", spr, x, y)]
    skel(m["scissors"][0], body("scissors"), {"1standby": 1.0, "2work": 0.5})
    skel(m["conveyor"][0], body("conveyor"), A)
    skel(m["leaves"][0], body("leaves"), {"1standby": 1.0, "2work": 0.8})
    skel(m["wash"][0], body("wash"), {"1standby": 1.0, "2work": 1.0},
         {"hand2": [("h2", 0.3, 0.6, "#E8413C", -1.7, 0.2)], "hand4": [("h4", 0.3, 0.6, "#E8413C", 1.7, 0.2)]})
    skel(m["skinning"][0], body("skinning"), {"1standby": 1.0, "2work": 0.8, "3work": 0.6})
    skel(m["cutmachine"][0], body("cutmachine"), {"1standby": 1.0, "2work": 1.0})
    for k in ("juice", "butter", "egg", "milk", "blender"):
        skel(m[k][0], body(k), {"1standby": 1.0, "2work": 1.0})
    fruit_slot = lambda c, x: [("liquid", 1.2, 0.6, c, x, -0.2), ("frozen", 1.2, 0.6, "#E8F8FF", x, -0.2)]
    skel(m["glassbox"][0], body("glassbox"), {"1standby": 1.0, "2work": 1.0},
         {"orange": fruit_slot(FRUIT_COLOUR["Orange"], 0), "banana": fruit_slot(FRUIT_COLOUR["Banana"], 0),
          "strawberry": fruit_slot(FRUIT_COLOUR["StrawBerry"], 0),
          "banana_ice2": [("ba", 0.5, 0.3, FRUIT_COLOUR["Banana"], 0, 0.6), ("or", 0.5, 0.3, FRUIT_COLOUR["Orange"], 0, 0.6),
                          ("st", 0.5, 0.3, FRUIT_COLOUR["StrawBerry"], 0, 0.6)]})
    cream_slot = lambda x: [(n, 0.4, 0.4, FRUIT_COLOUR[f], x, 2.6) for n, f in (("ba", "Banana"), ("or", "Orange"), ("st", "StrawBerry"))]
    skel(m["icecream"][0], body("icecream"), {"1standby": 1.0, "2work": 1.0, "3work": 0.6},
         {"cream1": cream_slot(-0.4), "cream2": cream_slot(0.4)})
    skel(m["sort"][0], body("sort"), {"1standby": 1.0, "2work": 1.0},
         {"icon": [(n, 0.5, 0.4, FRUIT_COLOUR[f], 0, 8.2) for n, f in (("ba", "Banana"), ("or", "Orange"), ("st", "StrawBerry"))]})
    skel(m["candy"][0], body("candy"), {"2work": 0.6}, {"icon_sprinkle_1": icon_slot(4, 2.4)})
    skel(m["sugarm"][0], body("sugarm"), {"2work": 0.6}, {"icon_sugar_1": icon_slot(4, 2.4)})
    skel(m["lid"][0], body("lid"), {"2work": 0.8}, {"icon_lid_1": icon_slot(4, 1.9)})
    skel(m["boxm"][0], body("boxm"), {"2work": 0.8}, {"icon_box_1": icon_slot(4, 7.6)})
    skel(m["stickers"][0], body("stickers"), {"2work": 0.8}, {"stickers_1": icon_slot(4, 7.6)})
    skel(m["transport"][0], body("transport"), A)
    skel(m["character"][0], body("character"), {"1standby": 1.0, "4": 1.0, "8": 1.0, "24": 1.0, "25": 1.0})
    skel(m["carani"][0], body("carani"), {"1_star": 1.5})
    skel(m["coinani"][0], body("coinani"), {"1standby": 1.0, "2coins": 1.0})


# Decoration bars: group -> number of icons (besides the none icon 0).
GROUPS = [("sprinkle", 3), ("sugar", 3), ("lid", 3), ("box", 3), ("stickers", 3)]


def decoration_pictures():
    for n in range(1, 4):
        for k in range(1, 4):
            pic("Dec1/sprinkle/1/sprinkle%d_%d" % (n, k), 14, 30, VARIANT_COLOURS[(n + k) % 6], "roundrect")
        pic("Dec1/sugar/1/sugar_%d" % n, 16, 16, VARIANT_COLOURS[(n + 3) % 6], "diamond")
    for g, count in GROUPS:
        # the bar icons
        for k in range(0, count + 1):
            if k == 0:
                pic("Dec1/%s/icon/%s_0" % (g, g), 90, 90, "#DDDDDD", "circle", "NONE")
            else:
                pic("Dec1/%s/icon/%s_%d" % (g, g, k), 90, 90, VARIANT_COLOURS[k % 6], "roundrect", "%s %d" % (g[:4].upper(), k))
        if g in ("lid", "box", "stickers"):
            sizes = {"lid": (150, 50), "box": (140, 110), "stickers": (60, 60)}[g]
            w, h = sizes
            sprites = [{"name": "%s_%d" % (g, k), "rect": [0, (k - 1) * h, w, h]} for k in range(1, count + 1)]
            # one sheet: strips coloured by the first variant; labels tell them apart
            write("Dec1/%s/1/Atlas1_%s.pic.json" % (g, g),
                  {"size": [w, h * count], "color": VARIANT_COLOURS[1], "shape": "rect", "label": g.upper(),
                   "sprites": sprites})


SOUNDS = ["sound/track", "sound/scissors", "sound/fruit_drop", "magic/star1", "sound/basket", "sound/machine_drop",
          "sound/waterdrop", "sound/sponge", "magic/magic_water", "sound/machine", "sound/peel", "sound/peel_drop",
          "sound/cut", "tool/cut_strip", "sound/machine_cut", "sound/valve", "common/blender", "sound/machine_sticker",
          "sound/add_sugar", "sound/butter_machine", "sound/machine_hand", "tool/egg_crack", "tool/add_water",
          "sound/pink_mahicne", "magic/star5", "sound/pink_out", "sound/machine_slide", "sound/pour_batter",
          "sound/handle", "tool/frost", "sound/machine_arm", "sound/machine_lid", "vocal/magic_1", "common/truck",
          "sound/truck_door", "common/truck1", "common/truck_door", "sound/bgm_deliver", "common/basket",
          "vocal/taptoeat", "vocal/eatagain", "UI/shiny", "Vo/makeanother", "Vo/surprise", "Vo/itisamazing",
          "common/machine", "magic/place1", "UI/tray_out", "common/place"]
VOICES = ["vocal/4", "vocal/Orange", "vocal/Banana", "vocal/StrawBerry"] + \
    ["vocal/%d" % n for n in range(8, 27)]


def sounds():
    for i, s in enumerate(SOUNDS):
        loop = s in ("sound/track", "sound/waterdrop", "sound/sponge", "magic/magic_water", "sound/peel",
                     "sound/machine_cut", "common/blender", "sound/add_sugar", "sound/butter_machine",
                     "sound/machine_hand", "tool/add_water", "magic/star5", "common/truck", "sound/bgm_deliver")
        snd(s, 2.0 if loop else 0.4, 220 + 17 * i)
    for i, v in enumerate(VOICES):
        snd(v, 1.2, 330 + 11 * i)


# ---- the stage ----------------------------------------------------------------------------------

def select_fruit(P, M):
    trees = []
    # The recipe gives each fruit a circle collider of the engine's default radius, 0.5: the fruits of a
    # tree stand more than one unit apart, so that none starts inside another. The oranges fall, so
    # theirs stand more than one unit apart across as well: they land side by side without touching
    # (a circle knocked on flat ground rolls on), clear of the basket on the right.
    spots = {"Orange": [(-2.55, 1.3), (-1.5, 2.3), (-0.45, 1.2), (0.6, 2.2), (1.65, 1.4)],
             "Banana": [(-1.2, 1.8), (-0.4, 2.3), (0.4, 2.3), (1.2, 1.8), (-0.8, 1.0), (0.8, 1.0)],
             "StrawBerry": [(-1.3, -1.2), (-0.6, -0.9), (0.1, -1.3), (0.8, -0.9), (1.4, -1.2)]}
    for f in FRUITS:
        fruits = []
        for i, (x, y) in enumerate(spots[f]):
            kids = [obj("x_leaf", (0, 0.35, 0), [sprite(P["leaf_small"], 6)])]
            if f != "Banana":
                # a slow burst that stays about its own fruit, clear of the next one the child taps
                kids.append(particle("x_p", (0, 0, 0), FRUIT_COLOUR[f], burst=10, size=0.12, speed=0.6))
            fruits.append(obj("%s%d" % (f[:1].lower(), i + 1), (x, y, -0.1), [sprite("Make1/%s/%s" % (f, f), 5)], kids))
        tree_pic = P["tree_" + f]
        base_y = 1.6 if f != "StrawBerry" else -1.0
        trees.append(obj(f + "_tree", (0, 0, 0), [], [
            obj("trunk", (0, -0.8, 0.2), [sprite(P["trunk"], 1)]) if f != "StrawBerry" else obj("trunk", (0, -3, 0.2)),
            obj("crown", (0, base_y, 0.1), [sprite(tree_pic, 2)]),
            obj("slots", (0, 0, 0), [], fruits)], active=False))
    baskets = [obj("Basket", (2.3, -3.0, -0.2), [sprite(P["basket"], 8)], active=False)]
    for f in FRUITS:
        if f == "Orange":
            # The oranges lie on the ground beside it; its collider stops one knocked its way.
            baskets.append(obj("Basket" + f, (2.9, -2.75, -0.2), [sprite(P["basket"], 8), box(1.4, 1.0)], active=False))
            continue
        baskets.append(obj("Basket" + f, (2.3 if f != "Banana" else 0, -3.0, -0.2), [sprite(P["basket"], 8)], active=False))
    choices = []
    for i, f in enumerate(FRUITS):
        choices.append(obj(f, (-2.2 + 2.2 * i, 0.6, -0.1), [sprite("Make1/%s/%s" % (f, f), 6), box(1.6, 1.6, enabled=False), touch()],
                           scale=[1.8, 1.8, 1.8]))
    return obj("SelectFruit", (0, 0, 0), [], [
        obj("SelectBG", (0, 0, 0), [], choices + [obj("board", (0, 0.6, 0.3), [sprite(P["choice_bg"], 3)])]),
        # The ground, closed at the screen's edges: a fruit knocked along it stays in sight.
        # Its top lies a little below the grass's edge, so that a fruit, whose collider is a little wider
        # than its picture, sits in the grass.
        obj("Ground", (0, -3.6, 0), [sprite(P["ground"], 2), dict(box(8, 0.4), offset=[0, -0.1])], [
            obj("EdgeLeft", (-4.09, 3, 0), [box(0.5, 6.4)]), obj("EdgeRight", (4.09, 3, 0), [box(0.5, 6.4)])],
            active=False),
        obj("1", (-2.4, 4.3, 0.5), [sprite(P["cloud"], 1)]),
        obj("2", (0.3, 4.8, 0.5), [sprite(P["cloud"], 1)]),
        obj("3", (2.6, 4.1, 0.5), [sprite(P["cloud"], 1)]),
    ] + trees + baskets + [
        obj("Scissors", (-6, -3, -0.5), [spine(M["scissors"][0], 9)]),
    ], active=False)


def fruit_car(P):
    baskets = []
    for i in range(1, 4):
        baskets.append(obj("Basket%d" % i, (-1.6, -3.2, -0.3), [
            sprite("Make1/Banana_basket", 7), box(1.6, 1.3),
            {"type": "SpriteDrag", "sendHoverEvent": True, "releaseAutoBack": True, "backEffect": "TweenPosition",
             "backDuring": 0.3},
            {"type": "SpriteDragHoverListener", "specifiedTargets": [ref("/GameView/Make/Car", "BoxCollider2D")]}],
            active=False, scale=[0.7, 0.7, 0.7]))
    return obj("FruitCar", (0, 0, 0), [], baskets)


def car(P):
    loaded = [obj(str(i), (-1.0 + 1.0 * (i - 1), 0.9, -0.1), [sprite("Make1/Banana_basket", 6)], active=False, scale=[0.45, 0.45, 0.45])
              for i in range(1, 4)]
    # It drives in from the left, so its picture faces right; it parks in front of the tree's trunk.
    return obj("Car", (-9, -1.5, 0), [dict(sprite(P["truck"], 4), flipX=True), box(3.4, 2.4)], [
        obj("LunZi1", (-1.0, -0.95, -0.1), [sprite(P["wheel"], 5)]),
        obj("LunZi2", (1.0, -0.95, -0.1), [sprite(P["wheel"], 5)]),
        particle("Yan", (-1.9, -0.6, 0), "#BBBBBB", burst=8),
        obj("HuLan", (0, 0.4, -0.2), [sprite(P["fence"], 7)]),
        obj("Baskets", (0, 0, 0), [], loaded)])


def pick(P, M):
    fruits = []
    for i in range(1, 4):
        fruits.append(obj(str(i), (-2.0 * (i - 1), 0, 0), [sprite("Make1/Banana/Banana", 5)], [
            obj("Leave", (0, 0.5, -0.1), [sprite("Make1/Banana/BananaLeave", 6)]),
            obj("Dirty", (0, 0, -0.1), [sprite("Make1/Banana/BananaDirty", 6)])]))
    return obj("Pick", (0, 0, 0), [], [
        obj("Leaves", (0, 4.5, 0), [spine(M["leaves"][0], 3)], [
            obj("LeavePos", (1.8, 2.0, 0)),
            tap_target("On", (1.7, 0.6, -0.2), picture=P["button_red"])]),
        obj("Fruits", (-4, -1.8, 0), [], fruits)], active=False)


def wash(P, M):
    fruits = []
    for i in range(1, 4):
        fruits.append(obj(str(i), (-1.0 * (i - 1), 0, 0), [sprite("Make1/Banana/Banana", 5)], [
            obj("Dirty", (0, 0, -0.1), [sprite("Make1/Banana/BananaDirty", 6)])]))
    return obj("Wash", (0, 0, 0), [], [
        obj("WashMachine", (0, 4, 0), [spine(M["wash"][0], 3)], [
            tap_target("Left", (-1.7, 0.6, -0.2), 1.0, 1.2, P["button_red"]),
            tap_target("Right", (1.7, 0.6, -0.2), 1.0, 1.2, P["button_red"]),
            obj("Water", (0, -0.4, -0.1), [sprite(P["suds_bubble"], 4, [1, 1, 1, 0.5])], scale=[0.8, 0.6, 1])]),
        particle("Bubble", (0, -1.2, -0.5), "#DFF6FF", loop=True, rate=20),
        particle("Warte_P", (0, 0, -0.5), "#5DADE2", loop=True, rate=15),
        obj("Fruits", (-6, -1.8, 0), [], fruits)], active=False)


def chip(P, M):
    oranges, bananas = [], []
    for i in range(1, 4):
        peels = [obj(str(k), (-0.35 + 0.35 * (k - 1), 0.25 * (k % 2), -0.1), [sprite(P["peel"], 6)]) for k in range(1, 4)]
        oranges.append(obj("Orange%d" % i, (-4 - 1.5 * (i - 1), -1, 0), [sprite("Make1/Orange/Orange", 5)], peels,
                           active=False))
        stages = [obj(str(k), (0, 0.1 * k, -0.1), [sprite(P["skin"], 6)], active=False) for k in range(1, 4)]
        bananas.append(obj("Banana%d" % i, (-4 - 1.5 * (i - 1), -1, 0), [sprite("Make1/Banana/Banana", 5)],
                           stages + [particle("P", (0, 0, -0.3), FRUIT_COLOUR["Banana"], burst=12)]))
    return obj("Chip", (0, -0.8, 0), [], [
        obj("Needle", (0, 4, 0), [sprite(P["needle"], 6)]),
        obj("Skinning", (0, 0.3, 0), [spine(M["skinning"][0], 3)], [
            tap_target("On", (1.7, 0.5, -0.2), picture=P["button_red"])], active=False),
        obj("KnifeTarget", (0, 2.0, 0), [box(1.4, 1.4)]),
        obj("Fruit", (0, 0, 0), [], oranges + bananas)], active=False)


def cut(P, M):
    fruits = [obj(str(i), (-4 - 1.5 * (i - 1), -1.8, 0), [sprite("Make1/Banana/BananaCut", 5)]) for i in range(1, 4)]
    return obj("Cut", (0, 0, 0), [], [
        obj("CutMachine", (0, 0.2, 0), [spine(M["cutmachine"][0], 3)], [
            tap_target("On", (1.7, 0.8, -0.2), picture=P["button_red"])], active=False),
        obj("Floor", (0, -2.4, 0), [box(8, 0.2)]),
        obj("Fruits", (0, 0, 0), [], fruits)], active=False)


def stir(P, M):
    def zero(name, pos, picture, order=6, kids=None):
        return obj(name, pos, [sprite(picture, order, [1, 1, 1, 0])], kids)
    boxkids = [
        obj("Back", (0, 0, 0.1), [sprite(P["mixbox"], 3)]),
        zero("JuiceFruit", (0, -0.2, 0), "Make1/Banana/BananaStir"),
        zero("Salt", (-0.5, -0.4, 0), P["salt_pile"]),
        zero("Sugar", (0.5, -0.4, 0), P["sugar_pile"]),
        zero("Egg1", (-0.4, -0.1, 0), P["egg_yolk"], 7),
        zero("Egg2", (0.4, -0.1, 0), P["egg_yolk"], 7),
        zero("Milk", (0, -0.2, 0), P["milk_pool"], 7, [zero("MilkMask", (0, 0.3, 0), P["milk_pool"], 8)]),
        zero("Blender", (0, -0.2, 0), "Make1/Banana/BananaBlender", 9,
             [zero("BlenderMask", (0, 0.4, 0), "Make1/Banana/BananaMask", 10)]),
        obj("Butters", (0, 0, 0), [], [obj("1", (-0.5, 0, -0.1), [sprite(P["butter"], 8)], active=False),
                                       obj("2", (0.5, 0, -0.1), [sprite(P["butter"], 8)], active=False)],
            active=False),
        obj("Floor", (0, -0.8, 0), [box(2.6, 0.2)]),
        obj("WallL", (-1.3, 0, 0), [box(0.2, 1.6)]),
        obj("WallR", (1.3, 0, 0), [box(0.2, 1.6)]),
    ]
    shaker = lambda n, x, up, pour: obj(n, (x, 1.4, -0.2), [sprite(up, 7), frames([up, pour])], [
        tap_target("On", (0, 0, -0.1))], active=False)
    return obj("Stir", (0, 0, 0), [], [
        obj("Box", (0, -1.5, 0), [], boxkids, active=False),
        obj("Fruits", (-0.4, 0.6, -0.3), [], [obj("1", (-1.0, 0, 0), [sprite("Make1/Banana/BananaCutSmall", 7),
                                                                     {"type": "CircleCollider2D", "radius": 0.12}])]),
        particle("Salt_P", (-1.2, 0.5, -0.5), "#FFFFFF", loop=True, rate=30, size=0.08),
        particle("Sugar_P", (1.2, 0.5, -0.5), "#FFC0DA", loop=True, rate=30, size=0.08),
        obj("Conduit", (-1.6, 1.0, -0.2), [sprite(P["conduit"], 6)], [
            tap_target("On", (-0.4, 0.6, -0.1), 0.9, 0.9, P["valve"], 7),
            particle("P", (0.8, 0, -0.3), FRUIT_COLOUR["Banana"], burst=14)], active=False),
        obj("Juice", (0, 1.6, 0), [spine(M["juice"][0], 4)], [tap_target("On", (1.3, 0.6, -0.2), picture=P["button_red"])],
            active=False),
        shaker("Salt", -1.2, P["salt"], P["salt_pour"]),
        shaker("Sugar", 1.2, P["sugar"], P["sugar_pour"]),
        obj("Butter", (0, 7, 0), [spine(M["butter"][0], 4)], [tap_target("On", (1.3, 1.2, -0.2), picture=P["button_red"])]),
        obj("Egg", (0, 7, 0), [spine(M["egg"][0], 4)], [tap_target("On", (1.3, 1.6, -0.2), picture=P["button_red"])]),
        obj("ClipLeft", (10, 0.4, -0.3), [], [
            obj("Arm", (-2.4, 0, 0), [sprite(P["clip_arm"], 5)]),
            obj("Egg", (-4.6, 0, -0.1), [sprite(P["egg"], 8, [1, 1, 1, 0])]),
            obj("EggBroken", (-4.6, 0, -0.1), [sprite(P["egg_broken"], 8, [1, 1, 1, 0])]),
            obj("EggShell", (-4.6, 0, -0.1), [sprite(P["egg_shell"], 8, [1, 1, 1, 0])])]),
        obj("ClipRight", (-10, 0.8, -0.3), [], [
            obj("Arm", (2.2, 0, 0), [sprite(P["clip_arm"], 5)]),
            tap_target("On", (4.4, 0, -0.1), 1.0, 1.0, P["button_red"], 9)]),
        obj("Milk", (6, 0, 0), [spine(M["milk"][0], 4)], [
            tap_target("On", (1.2, 2.6, -0.2), picture=P["button_red"]),
            particle("Milk_P", (0.3, 0.4, -0.3), "#FFFFFF", loop=True, rate=25)]),
        obj("Blender", (0, 7, 0), [spine(M["blender"][0], 4)], [tap_target("On", (1.0, 3.2, -0.2), picture=P["button_red"])]),
    ], active=False)


def ice(P, M):
    return obj("Ice", (0, 0, 0), [], [
        obj("GlassBox", (0, -1.2, 0), [spine(M["glassbox"][0], 3)], [tap_target("On", (0, 0, -0.2), 2.6, 1.8)]),
        obj("IceTool", (0, 8, -0.2), [sprite(P["icetool"], 6), frames([P["icetool"], P["icetool_on"]])],
            [tap_target("On", (0, 0, -0.1), 1.6, 1.1)]),
        particle("Snow_P", (0, 0.3, -0.5), "#FFFFFF", loop=True, rate=40, size=0.1),
    ], active=False)


def cream(P, M):
    return obj("Cream", (0, 0, 0), [], [
        obj("IceCream", (6, -0.6, 0), [spine(M["icecream"][0], 3)], [
            tap_target("On", (1.2, 2.2, -0.2), picture=P["button_red"]),
            particle("Cream_P", (0, 0.8, -0.3), "#FFE0EC", burst=20)]),
        obj("Box", (-5, -2.3, -0.1), [sprite(P["cupbody"], 5)], [
            obj("IceCream", (0, 0, -0.1), [sprite("Make1/Banana/BananaIce", 6)], scale=[1, 0, 1])]),
    ], active=False)


def sort(P, M):
    return obj("Sort", (0, 0, 0), [], [
        obj("SortMachine", (0, 0, 0), [spine(M["sort"][0], 3)], [tap_target("On", (1.2, 8.6, -0.2), picture=P["button_red"])]),
        obj("Box", (-5, -2.3, -0.1), [sprite(P["cupbody"], 5)], [
            obj("IceCream", (0, 0.6, -0.1), [sprite("Make1/Banana/BananaIce", 6)], scale=[1, 0.9, 1]),
            obj("Logo", (0, -0.1, -0.2), [sprite("Make1/Banana/BananaLogo", 7)], active=False)]),
    ], active=False)


def dec(P, M):
    cupobj = obj("Cup", (-5, -1.6, -0.4), [
        sprite(P["cupbody"], 5),
        {"type": "SpriteDrag", "sendHoverEvent": True, "releaseAutoBack": True, "backEffect": "TweenPosition",
             "backDuring": 0.3},
        {"type": "SpriteDragHoverListener", "specifiedTargets": [ref("/GameView/Dec/Package", "BoxCollider2D")]}], [
        obj("IceCream", (0, 0.6, -0.05), [sprite("Make1/Banana/BananaIce", 6)], scale=[1, 0.9, 1]),
        obj("CupMask", (0, 0, -0.06), [sprite("Make1/Cup1", 7)]),
        obj("Logo", (0, -0.1, -0.07), [sprite("Make1/Banana/BananaLogo", 8)]),
        obj("Lid", (0, 0.95, -0.08), [sprite(None, 14)]),
        obj("StickersPos", (0, 0.1, -0.09)),
    ])
    # Where the cup is decorated (it rides in to x = 0); packing makes it the cup's child. A piece falls
    # from its holder at 1 to 2 units a second, slowing by one unit a second, so it comes to rest 0.5 to 2
    # units below: the holders stand that far above the ice cream and the cup's rim.
    holder = obj("ShowSprinkle", (0, -0.4, -0.45), [], [
        obj("APiece", (0, 0, 0), [sprite(None, 12), {"type": "speed", "sudu": 0}]),
        obj("Sparent", (0, 0.4, 0), [box(1.2, 0.2)]),
        obj("SugarParent", (0, 0.4, 0), [box(1.2, 0.2)]),
        particle("Sprinkle_P1", (0, 0.4, -0.1), "#FF7EB6", burst=20, size=0.1)])
    package = obj("Package", (0, 2.4, 0), [sprite(P["package_open"], 4), box(3.0, 1.6)], [
        obj("1Pos", (-0.9, 0.1, -0.1)), obj("2Pos", (0, 0.1, -0.1)), obj("3Pos", (0.9, 0.1, -0.1)),
        obj("PackageClose", (0, 0.2, -0.3), [sprite(P["package_closed"], 16)], active=False),
        obj("PackageMask", (0, -0.5, -0.3), [sprite(P["package_front"], 15)])], active=False)
    machines = [
        obj("Candy", (-6, 0, 0), [spine(M["candy"][0], 3, "2work")]),
        obj("Sugar", (-6, 0, 0), [spine(M["sugarm"][0], 3, "2work")]),
        obj("Lid", (0, 5, 0), [spine(M["lid"][0], 3, "2work")]),
        obj("Box", (0, 1, 0), [spine(M["boxm"][0], 3, "2work")]),
        obj("Stickers", (0, 1, 0), [spine(M["stickers"][0], 3, "2work")]),
    ]
    # The dark backdrop the packed cup is shown on (BoxShowBlack), behind the package.
    black = obj("BlackBG", (0, 0, 0.5), [sprite(P["black"], 3)], active=False)
    return obj("Dec", (0, 0, 1), [box(7.0, 6.0)], [cupobj, holder, package, black] + machines, active=False)


def base_stage(P, M):
    """What the base controller and the shared finale find on the stage."""
    sell = obj("SellEat", (0, 0, 0), [], [
        obj("Ice1", (-1.5, -1, 0), [sprite(P["cupbody"], 5), box(1, 1, enabled=False), touch()],
            [obj("Rod", (0, -0.6, 0)), obj("0", (0, 0, 0))]),
        obj("Ice2", (0, -1, 0), [sprite(P["cupbody"], 5), box(1, 1, enabled=False), touch()],
            [obj("Rod", (0, -0.6, 0)), obj("1", (0, 0, 0))]),
        obj("Ice3", (1.5, -1, 0), [sprite(P["cupbody"], 5), box(1, 1, enabled=False), touch()],
            [obj("Rod", (0, -0.6, 0)), obj("2", (0, 0, 0))]),
        obj("CoinBox", (2.5, -3, 0), [box(1, 1, enabled=False), touch()], [
            obj("CoinAni", (0, 0, 0), [spine(M["coinani"][0], 5)]),
            obj("Coin", (0, 0, 0), [], [obj(str(i), (0, 0, 0), [sprite(P["coin"], 6)]) for i in range(1, 4)], active=False)]),
        obj("Plate", (0, -2, 0), [sprite(P["table"], 3)]),
        obj("Fruit", (0, -2, 0), [box(1, 1)])], active=False)
    tboxes = []
    for i in range(1, 4):
        tboxes.append(obj("Box%d" % i, (1.2 * (i - 1), -3.4, -0.3), [
            sprite(P["box_truck"], 6), box(1.2, 0.9),
            {"type": "SpriteDrag", "sendHoverEvent": True, "releaseAutoBack": True, "backEffect": "TweenPosition",
             "backDuring": 0.3, "enabled": False},
            {"type": "SpriteDragHoverListener"}], [obj("Tape", (0, 0, -0.1), [sprite(P["fence"], 7)], scale=[0.3, 0.3, 0.3])]))
    # The truck rolls in to local x = 4: with the group at x = -2.5 it stops at world x = 1.5, its door
    # and drop place inside the screen's right edge (3.84); the boxes wait under it at x = -2.5 .. -0.1.
    transport = obj("TransportCar", (-2.5, 0, 0), [], tboxes + [
        obj("Car", (-4, 0.6, 0), [sprite(P["truck"], 4)], [
            obj("LunZi1", (-1.0, -0.95, -0.1), [sprite(P["wheel"], 5)]),
            obj("LunZi2", (1.0, -0.95, -0.1), [sprite(P["wheel"], 5)]),
            obj("Yan", (-1.9, -0.6, 0)),
            obj("1", (0.9, 0.1, -0.2), [sprite(P["door"], 6), box(1.4, 1.8),
                                       {"type": "SpriteTouch", "layerMask": 1, "enabled": False}]),
            particle("P", (-1.9, -0.6, 0), "#BBBBBB", burst=12)]),
        obj("CarAni1", (2.5, 0.5, 0), [spine(M["carani"][0], 5, "1_star")], active=False),
        tap_target("On", (2.5, 0.5, -0.3), 3.0, 2.0)], active=False)
    bgframes = [P["bg%d" % i] for i in range(5)]
    return [
        obj("BackGround", (0, 0, 5), [sprite(bgframes[1], -10), frames(bgframes, 1)], [
            obj("Table", (0, -3.2, 0), [sprite(P["table"], -9)], active=False),
            obj("EatTable", (0, -3.2, 0), [sprite(P["table"], -9)], active=False)]),
        obj("Conveyor", (0, -5.88, 0), [spine(M["conveyor"][0], 1)], active=False),
        obj("Transport", (0, -5.88, 0), [spine(M["transport"][0], 1)], active=False),
        obj("Character", (0, 0, 0), [spine(M["character"][0], 1)]),
        obj("Package", (0, 0, 0), [], [obj("1", (0, 0, 0)), obj("2", (0, 0, 0)), obj("3", (0, 0, 0)),
                                       obj("PackageClose", (0, 0, 0), active=False), obj("PackageMask", (0, 0, 0))],
            active=False),
        sell,
        obj("NPCAni", (0, 0, 0), [], [obj("NPC%d" % i, (0, 0, 0)) for i in range(1, 4)], active=False),
        transport,
        # The tap that opens the lid: over the lid of the cup as the eat scene shows it, with no picture of
        # its own (the tap hint points at it; nothing is left over the cup once it is tapped).
        dict(tap_target("OpenLid", (0, 1.0, -1), 2.8, 1.6), active=False),
    ]


def game_view(P, M):
    make = obj("Make", (0, 0, 0), [], [
        obj("Conveyor", (0, -5.88, 0), [spine(M["conveyor"][0], 1, "1standby")], active=False),
        select_fruit(P, M), fruit_car(P), car(P), pick(P, M), wash(P, M), chip(P, M), cut(P, M), stir(P, M),
        ice(P, M), cream(P, M), sort(P, M)])
    view = {"type": "Level1.GameViewController1", "container": ref("/GameView"), "currentStep": 0,
            "iconD": ref("/GameView/IconD"), "wave": ref("/GameView/Wave"),
            "captruCamers": ref("/PhotoCamera", "Camera"), "tapToEat": ref("/Canvas/EatUI/TapToEat"),
            "eatPic": ref("/GameView/EatPic"), "eatPicPop": ref("/Canvas/EatPicPop")}
    # The eat scene: the photo becomes the bite picture, eaten with the bite tool.
    eat_pic = obj("EatPic", (0, 0, -1), [
        {"type": "RenderTexturePainter", "useSourceTexSize": False, "m_canvasWidth": 300, "m_canvasHeight": 300,
         "paintType": "None", "m_isEraser": True, "isAutoInit": True, "m_sourceTex": {"asset": "Finale/eat_picture"}},
        {"type": "PaintCompleteChecker", "checkData": {"asset": "Finale/EatCheck"}, "canResetData": True}], [
        obj("EatTool", (0, 0, 0), [{"type": "EatCotton",
                                     "painterCanvas": [ref("/GameView/EatPic", "RenderTexturePainter")],
                                     "penTex": {"asset": "Finale/bite"}, "penScale": 1, "completeRate": 0.9,
                                     "basegameCon": ref("/GameView", "Level1.GameViewController1")}], active=False)],
        active=False)
    return obj("GameView", (0, 0, 0), [view], base_stage(P, M) + [
        make, dec(P, M),
        obj("IconD", (-10, 0, 0), [sprite(None, 30)]),
        eat_pic,
        obj("Wave", (0, 0, -5), [dict(sprite("whitemask", 100), material={"asset": "Finale/ScreenWave"})]),
    ])


def particles():
    pools = lambda name, colour: obj(name, (0, 0, -2), [], [particle("%s%d" % (name, i), (0, 0, 0), colour, burst=24)
                                                             for i in range(1, 4)])
    return obj("Particles", (0, 0, -2), [], [
        pools("SmallPs", "#FFF6A0"), pools("VitalPs", "#FFB6E6"), pools("PosSmall", "#A0E8FF"),
        particle("Tool_Small", (0, 0, 0), "#FFFFFF", burst=16), particle("Tool_Full", (0, 0, 0), "#FFFFFF", burst=40),
        particle("Tool_Targer", (0, 0, 0), "#FFFF00", burst=16), particle("Click_P", (0, 0, 0), "#FFFFFF", burst=12),
        particle("SelectP", (0, 0, 0), "#FFD700", burst=30), particle("StirSmall", (0, 0, 0), "#FFFFFF", burst=20),
        particle("StirBig", (0, 0, 0), "#FFFFFF", burst=40)])


def canvas(P):
    groups = []
    for g, count in GROUPS:
        icons = []
        for k in range(0, count + 1):
            name = "%s_%d" % (g, k)
            icons.append(ui(name, (0, 0), (120, 120), [
                image(P["icon_frame"]), {"type": "Toggle", "group": ref("/Canvas/Bottom_Anchor/SecondIcons/" + g, "ToggleGroup")},
                {"type": "ToolIconButton"}], [
                ui("icon", (0, 0), (90, 90), [image("Dec1/%s/icon/%s" % (g, name), raycast=False)])]))
        groups.append(ui(g, (0, 0), (4 * 130 + 10, 130), [{"type": "HorizontalLayoutGroup", "spacing": 10},
                                                            {"type": "ToggleGroup", "allowSwitchOff": True}],
                         icons))
    hand = lambda n, kids=None: ui(n, (0, 0), (80, 100), [image(P["hand"], raycast=False)], kids, active=False)
    btn = lambda n, pic, pos, anchor, active=True: ui(n, pos, (120, 120), [image(pic), {"type": "UITouchScale"}],
                                                      anchor=anchor, active=active)
    return {
        "name": "Canvas", "tag": "Canvas", "layer": "UI",
        "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [768, 1136]},
        "components": [
            {"type": "Canvas", "renderMode": "ScreenSpaceCamera", "worldCamera": ref("/Main Camera", "Camera"),
             "planeDistance": 100, "sortingLayerName": "UI"},
            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [768, 1136],
             "matchWidthOrHeight": 0.5},
            {"type": "GraphicRaycaster"},
            {"type": "Level1.GameUIController"}],
        "children": [
            veil(ui("BlackBG", (0, 0), (0, 0), [image(P["black"], raycast=False)], active=False)),
            ui("EatPicPop", (0, 0), (768, 1136), [
                {"type": "Captrue", "pic": ref("/Canvas/EatPicPop/Photo", "RawImage"), "eatPic": ref("/GameView/EatPic"),
                 "captruCamers": ref("/PhotoCamera", "Camera"), "canvas": ref("/Canvas", "Canvas")}], [
                ui("Photo", (0, 0), (400, 600), [{"type": "RawImage", "raycastTarget": False}])], active=False),
            veil(ui("ADBG", (0, 0), (0, 0), [image(P["black"], [1, 1, 1, 0.3], raycast=False)], active=False)),
            ui("Tools", (0, 0), (768, 1136), [], [
                # Carried by its blade's tip: the knife stands above the finger, so
                # the orange and its peel stay in view while the child rubs.
                ui("KnefeTool", (250, -150), (60, 150), [
                    image(P["knife"]),
                    {"type": "CanvasDrag", "isDragOriginPoint": True, "dragOffset": [0, 80],
                     "triggerPos": ref("/Canvas/Tools/KnefeTool/Tip")},
                    {"type": "CollisionTriggerTool", "colliders": [ref("/GameView/Make/Chip/KnifeTarget", "BoxCollider2D")]}],
                    [ui("Tip", (0, -70), (10, 10))], active=False),
                ui("FruitBasket", (0, 0), (330, 270), [image("Make1/Banana_basket", raycast=False)], active=False)]),
            ui("CoinUI", (250, 480), (160, 60), [], [ui("Count", (40, 0), (100, 50), [{"type": "Text", "text": "0", "color": "#3A2410"}]),
                                                     ui("P", (0, 0), (10, 10))], active=False),
            ui("HomeBtn", (90, -90), (120, 120), [
                image("Map/btn_home"), {"type": "CommUIButtonController"},
                {"type": "Button", "onClick": [{"target": ref("/Canvas/HomeBtn", "CommUIButtonController"),
                                                "method": "OnClickHomeButton"}]}], anchor=(0, 1)),
            ui("MoreBtnInGame", (-70, -70), (100, 100), [image(P["btn_more"])], anchor=(1, 1)),
            btn("NextBtn", P["btn_next"], (-90, 310), (1, 0)),
            btn("BeforeBtn", P["btn_before"], (90, 310), (0, 0)),
            # Hidden until the eat scene: at scale 0 it would still take the pointer over the stage.
            btn("ShareBtn", P["btn_share"], (-200, -190), (1, 1), False),
            dict(ui("EatUI", (0, -300), (100, 100), [], [
                ui("TapToEat", (0, 0), (200, 200), [
                    image("Finale/tap_to_eat"),
                    {"type": "DisplaySpriteFrames", "displaySpriteList": [{"asset": "Finale/tap_to_eat"},
                                                                          {"asset": "Finale/eat_again"}],
                     "displayImage": ref("/Canvas/EatUI/TapToEat", "Image")},
                    {"type": "Button", "onClick": [{"target": ref("/GameView", "Level1.GameViewController1"),
                                                    "method": "tapToEatButton"}]}],
                   [ui("Shine", (0, 0), (220, 220), [image("Finale/shine", raycast=False)])], active=False)]),
                 scale=[0.01, 0.01, 1]),
            ui("Bottom_Anchor", (0, 0), (768, 200), [], [
                ui("FirstBar", (0, 0), (760, 170), [image(P["bar"])], active=False),
                # Its icons lie wholly above the advert banner at the bottom of the screen (62 units high).
                ui("SecondBar", (800, 150), (760, 170), [], [
                    ui("Bg", (0, 0), (760, 170), [image(P["bar"])]),
                    ui("ScrollBar", (0, 0), (740, 150), [], [
                        ui("Viewport", (0, 0), (740, 150), [], [ui("Content", (0, 0), (740, 150))])]),
                    ui("CloseBtn", (340, 70), (60, 60), [image(P["none"])], active=False)]),
                ui("SecondIcons", (0, -400), (10, 10), [], groups)], anchor=(0.5, 0)),
            hand("HandUITip"),
            hand("HandClickTip", [ui("Arrows", (0, 0), (10, 10)), ui("SpriteArrows", (0, 0), (10, 10)),
                                  ui("Quan", (0, 0), (60, 60), [image(P["none"], [1, 1, 1, 0.5], raycast=False)],
                                     active=False)]),
            hand("ArcClickTip"),
            ui("OPBMachine", (0, 480), (400, 60), [
                {"type": "ProgressIndicator", "background": ref("/Canvas/OPBMachine/BG", "Image"),
                 "progress": ref("/Canvas/OPBMachine/BG/Fill", "Image"), "mark": ref("/Canvas/OPBMachine/BG/Mark"),
                 "text": ref("/Canvas/OPBMachine/BG/Text", "Text")}], [
                ui("BG", (0, 0), (400, 60), [image(P["bar"], raycast=False)], [
                    ui("Fill", (0, 0), (380, 40), [{"component": "Image", "color": "#36C46B", "raycastTarget": False,
                                                     "type": "Filled", "fillAmount": 0}]),
                    ui("Mark", (0, 0), (40, 40), [], [ui("Star", (0, 0), (30, 30), active=False)]),
                    ui("Text", (0, 0), (100, 40), [{"type": "Text", "text": "", "fontSize": 30, "color": "#3A2410",
                                                    "alignment": "MiddleCenter", "raycastTarget": False}])],
                   active=False),
                ui("Particle", (0, 0), (10, 10))]),
        ]}


def scene(P, M):
    return {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "pos": [0, 0, -10],
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 5.68,
                         "backgroundColor": [1, 0.89, 0.93, 1]}]},
        canvas(P),
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "PhotoCamera", "pos": [0, 0, -10],
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 5.68, "depth": -2,
                         "cullingMask": 256, "enabled": False}]},
        game_view(P, M),
        particles(),
        {"name": "Page", "components": [{"type": "Level1.LevelPageManager", "preLoadTextures": [
            {"path": "Dec1/%s/1/Atlas1_%s" % (g, g), "folder": 1, "type": 2, "cache": True}
            for g in ("lid", "box", "stickers")]}]},
        particle("leveldone", (0, 0, -3), "#FFD700", burst=60),
        particle("tooldone_fullscreen", (0, 0, -3), "#FFFFFF", burst=60),
    ]}


def sticker_template():
    """The resource object "Sticker": a sticker the child drags about within the stage."""
    write("Sticker.template.json", {"objects": [{
        "name": "Sticker", "components": [
            {"type": "SpriteRenderer", "sortingOrder": 14},
            {"type": "BoxCollider2D", "size": [0.6, 0.6]},
            {"type": "SpriteDrag", "releaseAutoBack": False},
            {"type": "SpriteDragTool"}]}]})


def main():
    sticker_template()
    fruit_pictures()
    P = stage_pictures()
    M = machines()
    build_skeletons(M)
    decoration_pictures()
    sounds()
    with open(os.path.join(ROOT, "content", "scenes", "Level2.scene.json"), "w") as f:
        # The eat scene's photo: the cup stands at (0, -0.6) with the stage at twice its size there.
        objects = EatPicLayout.lay_out(scene(P, M)["objects"], (0, -0.25))
        HintHand.apply(objects)
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")
    print("wrote the scene and %d resource files" % len(written))


if __name__ == "__main__":
    sys.exit(main())
