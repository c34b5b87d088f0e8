#!/usr/bin/env python3
"""Writes the scene "Level6" (the level-3 cup ice cream) and its placeholder art.

Run from the repository root:  python3 tests/play/Level6Scene.py
It rewrites content/scenes/Level6.scene.json and the recipe's own pictures,
sounds, skeletons and armatures under content/Resources (Make3/, Dec3/, Level6/
and the few root names the recipe reads). Files that exist and were not made by
this script are left alone.
"""
import json
import os

import EatPicLayout
import HintHand
import SceneObjects
from SceneObjects import box, frames, keys_last, obj, ref, sprite, touch

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
RES = os.path.join(ROOT, "content", "Resources")
SCENE = os.path.join(ROOT, "content", "scenes", "Level6.scene.json")
MANIFEST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Level6Scene.files")
try:
    with open(MANIFEST) as f:
        OURS = set(l.strip() for l in f if l.strip())  # the files this script wrote before
except OSError:
    OURS = set()

COLOURS = {"1": "#FF7FA8", "2": "#7FE0A0", "3": "#7FB8FF", "4": "#FFE066", "5": "#B07850"}
COLOUR_NAMES = {"1": "PINK", "2": "MINT", "3": "BLUE", "4": "LEMON", "5": "CHOC"}
CUT = ["banana", "Kiwi_fruit", "orange"]
TAP = ["blueberries", "raspberry", "strawberry", "grapes"]
DIG = ["watermelon", "Hami_green", "Hami_yellow", "pitaya"]
CHOC = ["chocolate", "white_choc"]
FRUIT_COLOUR = {"banana": "#FFE135", "Kiwi_fruit": "#8EE53F", "orange": "#FFA500", "blueberries": "#4F6BED",
                "raspberry": "#E30B5C", "strawberry": "#FC5A8D", "grapes": "#8E44AD", "watermelon": "#FC6C85",
                "Hami_green": "#B5E61D", "Hami_yellow": "#F7D358", "pitaya": "#E4007C", "chocolate": "#7B3F00",
                "white_choc": "#F3E5AB"}
DEC_GROUPS = ["cream", "sprinkle", "candy", "cookies", "lid", "box", "stickers"]
DEC_COLOURS = {"cream": ["#FFF0F5", "#FFD1DC", "#FFFACD"], "sprinkle": ["#FF4D4D", "#4DA6FF", "#FFD24D"],
               "candy": ["#FF66CC", "#66FFCC", "#FFCC66"], "cookies": ["#C68E17", "#8B5A2B", "#E0B070"],
               "lid": ["#FF9999", "#99CCFF", "#CCFF99"], "box": ["#FFB3E6", "#B3E6FF", "#E6FFB3"],
               "stickers": ["#FF5E5E", "#5EFF8B", "#5EB1FF"]}
SOUNDS = ["sound/track", "sound/valve", "sound/handle", "sound/machine_in", "sound/suck", "sound/straw_drop",
          "sound/machine_hand", "sound/lid", "sound/machine_slide", "sound/ice_blender", "sound/board_ice",
          "sound/cut", "sound/scoop", "sound/tap", "sound/frosting", "sound/machine_arm", "sound/machine_sticker",
          "sound/machine_lid", "sound/basket", "tool/add_water", "tool/machine2", "tool/machine", "tool/ice",
          "UI/tray_in", "UI/tray_out", "UI/shiny", "vocal/magic_1"] + ["vocal/%d" % n for n in
                                                            [16, 25, 34, 37] + list(range(39, 53))]

written = []


def write(rel, data, raw=False):
    path = os.path.join(RES, rel)
    if os.path.exists(path) and rel not in OURS:
        return  # somebody else's file
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        if raw:
            f.write(data)
        else:
            json.dump(data, f)
    written.append(rel)


def pic(name, w, h, color, shape="roundrect", label="", pivot=None):
    # Drawn at half resolution (a quarter for screen-sized backdrops) and shown at the
    # same size: the placeholders load four to sixteen times faster.
    k = 8 if w * h >= 300000 else 2
    d = {"size": [max(2, w // k), max(2, h // k)], "pixelsPerUnit": 100 / k, "color": color, "shape": shape,
         "border": 2 if k == 2 else 0, "borderColor": "#00000060"}
    if label:
        d["label"] = label
        d["labelColor"] = "#000000"
    if pivot:
        d["pivot"] = pivot
    write(name + ".pic.json", d)
    return name


def snd(name, length=0.4, tone=440):
    write(name + ".snd.json", {"length": length, "tone": tone})


# ---- scene building helpers ---------------------------------------------------------------

def ui(name, pos=(0, 0), size=(100, 100), children=None, comps=None, active=True, anchor=(0.5, 0.5), scale=None):
    # This scene's rectangles list their size before their position.
    o = SceneObjects.ui(name, pos, size, comps, children, active, anchor, scale)
    keys_last(o["rect"], "anchoredPosition")
    return o


def image(asset=None, raycast=True, extra=None):
    # Every image of this scene says, after its type, whether it takes touches.
    c = SceneObjects.image(asset, **(extra or {}))
    kind = next(iter(c))
    return {kind: c.pop(kind), "raycastTarget": raycast, **c}


def ps(burst=20, color="#FFFFFF", loop=False, size=0.2, play=False):
    return {"type": "ParticleSystem",
            "main": {"duration": 1.0, "loop": loop, "playOnAwake": play, "startLifetime": 0.8, "startSpeed": 2.0,
                     "startSize": size, "startColor": color},
            "emission": {"rateOverTime": 20 if loop else 0, "bursts": [] if loop else [{"time": 0, "count": burst}]}}


def particle(name, pos=(0, 0, 0), color="#FFFFFF", loop=False):
    return obj(name, pos, comps=[ps(color=color, loop=loop)])


def target(name, pos=(0, 0, 0), w=1.0, h=1.0, label="", color="#FFFFFF", order=12, active=True, children=None):
    """A tap target: a sprite with a collider (off until armed) and a touch component."""
    comps = []
    if label:
        comps.append(sprite(pic("Level6/btn_" + label.lower(), int(w * 100), int(h * 100), color, "circle", label),
                            order))
    comps += [dict(box(w, h), enabled=False), touch()]
    return obj(name, pos, comps=comps, active=active, children=children)


def skel(path, slots, animations, w=2.0, h=2.0, color="#CCCCCC", label="", offset=(0, 0)):
    """A skeleton with a body slot (a labelled picture) and named slots of picture attachments;
    `offset` places the art away from the skeleton's own position."""
    body = pic(path + "_body", int(w * 100), int(h * 100), color, "roundrect", label)
    data = {"bones": [{"name": "root"}, {"name": "art", "parent": "root", "x": offset[0], "y": offset[1]},
                      {"name": "arm", "parent": "art", "y": 0.2}],
            "slots": [{"name": "body", "bone": "art", "attachment": "body"}],
            "skins": {"default": {"body": {"body": {"sprite": body}}}},
            "animations": {}}
    for slot, atts in slots:
        data["slots"].append({"name": slot, "bone": "arm", "attachment": atts[0][0] if atts else None})
        data["skins"]["default"][slot] = {a: {"sprite": s, "y": -0.2} for a, s in atts}
    for a in animations:
        dur = 1.0
        data["animations"][a] = {"duration": dur, "bones": {"arm": {
            "rotate": [{"time": 0, "angle": 0}, {"time": dur / 2, "angle": 12}, {"time": dur, "angle": 0}],
            "translate": [{"time": 0, "x": 0, "y": 0.2}, {"time": dur / 2, "x": 0, "y": 0.05},
                          {"time": dur, "x": 0, "y": 0.2}]}}}
    write(path + ".skel.json", data)
    return path


def skeleton_comp(path, anim="1standby", loop=True, order=8):
    return keys_last(SceneObjects.spine(path, order, anim, loop), "sortingOrder")


# ---- pictures and sounds of the recipe ------------------------------------------------------------

def make_art():
    for s in SOUNDS:
        snd(s, 0.5 if not s.startswith("vocal") else 1.2, 330 + sum(map(ord, s)) % 400)
    # The crank popup pictures read from the resource root.
    pic("Water", 300, 60, "#4FC3F7", "roundrect", "WATER")
    pic("ui3", 520, 520, "#E3F2FD", "roundrect", "")
    for c, col in COLOURS.items():
        nm = COLOUR_NAMES[c]
        pic("Dec3/cup/2/Atlas_cup/color" + c, 90, 150, col, "roundrect")  # the colour says what it is
        pic("Dec3/cup/2/Atlas_cup/box" + c, 110, 60, col, "rect", "BOX")
        pic("Dec3/cup/2/Atlas_cup/lid" + c, 110, 30, col, "rect", "LID")
        pic("Make3/Atlas_Bowl/juice" + c, 150, 60, col, "ellipse", "JUICE")
        pic("Make3/Atlas_Bowl/mix" + c, 150, 70, col, "ellipse", "MIX")
        for layer in (1, 2, 3):
            pic("Make3/Atlas_IceCream/%d_%s" % (layer, c), 300 - 40 * layer, 120, col, "ellipse", "ICE%d" % layer)
        for n in (2, 3, 4):
            pic("Make3/Atlas_IceCream3/%d_%s" % (n, c), 90, 300, col, "roundrect", "SCOOP")
        pic("Make3/Atlas_Volume/volume1_" + c, 90, 90, col, "circle", "BALL")
        pic("Make3/Atlas_Volume/volume2_" + c, 80, 70, col, "circle", "")
    for k in range(1, 8):
        pic("Make3/ice%d" % k, 40 + 4 * k, 40 + 3 * k, "#D6F4FF", "diamond", "")
    for f in CUT + TAP + DIG + CHOC:
        col = FRUIT_COLOUR[f]
        base = "Make3/%s/%s" % (f, f)
        short = f.upper()[:6]
        pic(base, 200, 200, col, "circle", short)
        pic(base + "Drop", 50, 50, col, "circle", "")
        for k in (1, 2, 3):
            pic(base + "Cut%d" % k, 80, 80, col, "triangle", "%d" % k)
        pic(base + "Dig", 70, 70, "#FFFFFF", "circle", "DUG")
        pic(base + "Chip", 200, 60, col, "star", "")
    for g in DEC_GROUPS:
        for n in (1, 2, 3):
            shape = {"cream": "ellipse", "sprinkle": "star", "candy": "circle", "cookies": "circle",
                     "lid": "roundrect", "box": "rect", "stickers": "star"}[g]
            size = {"cream": (220, 120), "lid": (240, 50), "box": (240, 200), "cookies": (80, 80),
                    "stickers": (70, 70)}.get(g, (90, 90))
            pic("Dec3/%s/1/Atlas_%s/%s_%d" % (g, g, g, n), size[0], size[1], DEC_COLOURS[g][n - 1], shape,
                "%s%d" % (g[:3].upper(), n))
    for n in (1, 2, 3):
        for k in (1, 2, 3):
            pic("Dec3/sprinkle/1/sprinkle%d_%d" % (n, k), 16, 30, DEC_COLOURS["sprinkle"][n - 1], "roundrect")
        pic("Dec3/candy/1/candy%d_1" % n, 40, 40, DEC_COLOURS["candy"][n - 1], "circle", "")
    pic("Dec3/box/1/0", 240, 200, "#FFFFFF", "rect", "CUP")
    pic("Level6/icon_none", 90, 90, "#EEEEEE", "circle", "NONE")


# ---- the scene -----------------------------------------------------------------------------------------

def cached_keys():
    keys = []
    for c in COLOURS:
        keys += ["Dec3/cup/2/Atlas_cup/color" + c, "Dec3/cup/2/Atlas_cup/box" + c, "Dec3/cup/2/Atlas_cup/lid" + c,
                 "Make3/Atlas_Bowl/juice" + c, "Make3/Atlas_Bowl/mix" + c,
                 "Make3/Atlas_Volume/volume1_" + c, "Make3/Atlas_Volume/volume2_" + c]
        keys += ["Make3/Atlas_IceCream/%d_%s" % (l, c) for l in (1, 2, 3)]
        keys += ["Make3/Atlas_IceCream3/%d_%s" % (n, c) for n in (2, 3, 4)]
    for g in DEC_GROUPS:
        keys += ["Dec3/%s/1/Atlas_%s/%s_%d" % (g, g, g, n) for n in (1, 2, 3)]
    return keys


def machine(name, path, slot, anims, pos, color, label, attach_group, order=14, extra_children=None, offset=(0, 0)):
    atts = [("%s_%d" % (slot, n), "Dec3/%s/1/Atlas_%s/%s_%d" % (attach_group, attach_group, attach_group, n))
            for n in (1, 2, 3)]
    skel(path, [(slot, atts)], anims, 1.6, 1.6, color, label, offset)
    return obj(name, pos, comps=[skeleton_comp(path, "1standby", True, order)], children=extra_children)


def build_stage():
    # Belt, bowls and the mixing machine.
    skel("Level6/anim/conveyor", [], ["1standby", "2work"], 7.6, 0.6, "#9E9E9E", "BELT")
    skel("Level6/anim/mixmachine", [], ["1standby", "2work", "3work", "6work", "7work", "8work"], 2.4, 2.6,
         "#90CAF9", "MIXER")
    bowls = []
    for n in (1, 2, 3):
        bowls.append(obj(str(n), (-5, 0, 0), comps=[sprite(pic("Level6/bowl", 180, 90, "#FFFFFF", "ellipse",
                                                                 "BOWL"), 6)],
                         children=[obj("Juice", (0, 0.1, -0.01), scale=0, comps=[
                             sprite("Make3/Atlas_Bowl/juice5", 7)]),
                                   obj("Mix", (0, 0.1, -0.02), scale=[0.0001, 0.0001, 1], comps=[
                                       sprite("Make3/Atlas_Bowl/mix5", 8)])]))
    mix = obj("Mix", (0, 0, 0), active=False, children=[
        obj("MixMachine", (0, 1.2, 0), scale=1.3, comps=[skeleton_comp("Level6/anim/mixmachine")], children=[
            target("On1", (-0.8, -0.6, -0.1), 0.6, 0.6, "V1", "#F48FB1"),
            target("On2", (0.8, -0.6, -0.1), 0.6, 0.6, "V2", "#CE93D8"),
            target("On3", (0, -1.1, -0.1), 0.6, 0.6, "GO", "#A5D6A7"),
            # The spout: a pipe out of the machine's left side that ends over the bowl's
            # place on the belt, where the machine's stream comes out.
            obj("Pipe", (-1.8, -0.75, 0.02), comps=[sprite(pic("Level6/mixer_pipe", 130, 24, "#78909C", "rect"), 7)]),
            obj("Spout", (-2.4, -0.95, 0.01), comps=[sprite(pic("Level6/mixer_spout", 36, 44, "#607D8B",
                                                                "roundrect"), 7)]),
            particle("P", (-2.4, -1.1, 0), "#FF80AB", True)])])
    # The cup-colour stage.
    blender = obj("Blender", (0.8, -0.6, 0), active=False, comps=[
        sprite(pic("Level6/blender_off", 200, 260, "#B0BEC5", "roundrect", "BLEND"), 6),
        frames(["Level6/blender_off", pic("Level6/blender_on", 200, 260, "#FFCC80", "roundrect", "ON!")])],
        children=[
            obj("Bowl", (0, 0.7, -0.01), comps=[sprite(pic("Level6/blender_bowl", 160, 120, "#FFFFFF80",
                                                            "roundrect", ""), 7), dict(box(1.6, 1.2), enabled=False)],
                children=[obj("Juice", (0, -0.45, -0.01), scale=[1, 0.0001, 1], comps=[
                    sprite("Make3/Atlas_Bowl/juice5", 8)]),
                          obj("Milk", (0, -0.1, -0.02), scale=0, comps=[
                              sprite(pic("Level6/milk", 140, 50, "#FFFFFF", "ellipse", "MILK"), 9)]),
                          obj("Mix", (0, -0.2, -0.03), comps=[sprite("Make3/Atlas_Bowl/mix5", 10, [1, 1, 1, 0])]),
                          obj("Lid", (0, 0.65, -0.04), active=False, comps=[
                              sprite(pic("Level6/blender_lid", 170, 30, "#78909C", "rect", "LID"), 11)])]),
            target("On", (0, -0.9, -0.05), 0.6, 0.6, "ON", "#66BB6A"),
            target("On2", (0.9, 0.6, -0.05), 0.5, 0.5, "POUR", "#FFB74D"),
            particle("P", (0, 0.3, 0), "#FFFFFF", True)])
    clip_color = obj("ClipColor", (-7, 1.8, 0), children=[
        obj("Color", (0, 0, 0), comps=[sprite("Dec3/cup/2/Atlas_cup/color5", 9)], children=[
            obj("Box", (0, -0.9, -0.01), comps=[sprite("Dec3/cup/2/Atlas_cup/box5", 10)]),
            obj("Lid", (0, 0.8, -0.01), comps=[sprite("Dec3/cup/2/Atlas_cup/lid5", 10)]),
            particle("P", (0.4, -1, 0), "#FF80AB", True)]),
        target("On", (0, 0, -0.05), 0.9, 1.5)])
    clip_milk = obj("ClipMilk", (-1.6, 1.8, 0), active=False, comps=[
        sprite(pic("Level6/clip_milk", 90, 150, "#FFFFFF", "roundrect", "MILK"), 9)], children=[
        obj("Milk", (0.4, -1, 0), children=[particle("P", (0, 0, 0), "#FFFFFF", True)]),
        target("On", (0, 0, -0.05), 0.9, 1.5)])
    select = obj("Select", (0, 0, 0), active=False, children=[blender, clip_color, clip_milk])
    # The straw.
    straw_slots = []
    for s in ("1_1", "1_2", "1_3"):
        straw_slots.append({"name": s, "displayIndex": 0, "displays": [
            {"name": "b%d" % k, "width": 0.25, "height": 0.35, "color": ["#E57373", "#64B5F6", "#81C784"][k],
             "y": 0.5 + 0.4 * int(s[-1])} for k in range(3)]})
    straw_slots.append({"name": "juice1", "displayIndex": -1, "displays": [
        {"name": "j" + c, "width": 0.18, "height": 1.8, "color": col, "y": 0.2} for c, col in COLOURS.items()]})
    write("Level6/anim/straw.arm.json", {
        "bones": [{"name": "root"}],
        "slots": [{"name": "tube", "displays": [{"name": "tube", "sprite": pic("Level6/straw", 30, 300, "#FFFFFF",
                                                                              "rect", "S")}]}] + straw_slots,
        "animations": [{"name": "1standby", "duration": 1, "playTimes": 1},
                       {"name": "2work", "duration": 1.1, "playTimes": 1,
                        "bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 0, "y": -0.1},
                                                         {"time": 1.1, "x": 0, "y": 0}]}}}]})
    straw = obj("Straw", (0, -0.5, -0.2), active=False, comps=[
        {"type": "Armature", "armatureData": {"asset": "Level6/anim/straw"}, "sortingOrder": 15}], children=[
        target("On", (0, 1.8, -0.05), 0.7, 0.7, "SIP", "#FFF176", order=17), particle("P", (0, -1.2, 0), "#FFFFFF", True)])
    # Water, freezing and the ice crusher.
    skel("Level6/anim/pipe", [], ["1standby", "2work"], 1.2, 2.4, "#80DEEA", "PIPE")
    skel("Level6/anim/crusher", [], ["1standby", "2work"], 1.8, 1.6, "#BCAAA4", "CRUSH")
    heap = [obj("piece%d" % k, (-1 + (k % 6) * 0.4, -0.6 + (k // 6) * 0.3, -0.02), comps=[
        sprite("Make3/ice%d" % (1 + k % 7), 12)]) for k in range(18)]
    # The lever's cubes drop from its chute over the box (the box's own place, not the lever's).
    cube = obj("Cube", (-2.1, -0.4, 0), active=False, comps=[sprite("Make3/ice1", 13),
                                                           {"type": "BoxCollider2D", "size": [0.35, 0.35]},
                                                           {"type": "Rigidbody2D", "gravityScale": 1}])
    # The freezing valve turns a quarter when it opens (its own authored tween).
    valve = target("Switch2", (1.9, -0.2, -0.05), 0.7, 0.7, "COLD", "#81D4FA")
    valve["components"].append({"type": "TweenAnimation", "kind": "LocalRotate", "endValue": [0, 0, -90],
                                "relative": True, "duration": 0.6, "ease": "OutBack", "autoplay": False})
    ice_box = obj("Box", (0, -1.2, 0), children=[
        obj("Frame", (0, 0, 0.05), comps=[sprite(pic("Level6/icebox", 300, 220, "#E1F5FE", "rect", "ICE BOX"), 6)]),
        obj("Water", (0, -0.8, -0.01), scale=[1, 0.0001, 1], comps=[sprite(pic("Level6/water", 280, 200, "#4FC3F7",
                                                                                 "rect", "WATER"), 7)]),
        obj("Ice", (0, 0.26, -0.02), comps=[sprite(pic("Level6/ice", 280, 200, "#E0F7FA", "rect", "ICE"), 8,
                                                   [1, 1, 1, 0])],
            children=[obj("IceMask", (0, 0, -0.01), comps=[sprite(pic("Level6/ice_mask", 260, 180, "#B3E5FC",
                                                                       "diamond", ""), 9, [1, 1, 1, 0])])]),
        particle("Snow_P", (0, 0.5, 0), "#FFFFFF", True),
        particle("Snow", (1.6, 1.5, 0), "#FFFFFF", True),
        valve,
        obj("Broken", (0, 1.8, -0.1), active=False, comps=[skeleton_comp("Level6/anim/crusher")], children=[
            target("On", (0, 0, -0.05), 1.2, 1.2)]),
        obj("IceCube", (0, 0.1, -0.03), active=False, children=heap),
        # The fence in front of the box holds its floor and sides, on which the lever's cubes land.
        obj("Fence", (0, -0.3, -0.2), active=False, comps=[sprite(pic("Level6/fence", 320, 240, "#8D6E6380",
                                                                        "rect"), 14)], children=[
            obj("Floor", (0, -0.8, 0), comps=[box(3.2, 0.4)]),
            obj("LeftSide", (-1.6, 0.75, 0), comps=[box(0.2, 3.1)]),
            obj("RightSide", (1.6, 0.75, 0), comps=[box(0.2, 3.1)])]),
        obj("Switch1", (2.3, 1.7, -0.1), comps=[
            sprite(pic("Level6/lever0", 80, 200, "#FF8A65", "roundrect", "PULL"), 15),
            frames(["Level6/lever0", pic("Level6/lever1", 80, 200, "#FFD54F", "roundrect", "ICE!")]),
            dict(box(0.8, 2.0), enabled=False), touch()], children=[cube])])
    water = obj("Water", (0, 0, 0), active=False, children=[
        ice_box, obj("Pipe", (-1.4, 2.4, -0.1), comps=[skeleton_comp("Level6/anim/pipe")], children=[
            target("On", (0, 0.6, -0.05), 0.7, 0.7, "TAP", "#4DD0E1"), particle("P", (0.2, -1.2, 0), "#4FC3F7",
                                                                              True)])])
    # The mat.
    put_mat = obj("PutMat", (0, 0, 0), active=False, children=[
        obj("IceCube", (0, -1, 0), comps=[sprite(pic("Level6/ice_heap", 340, 160, "#E1F5FE", "ellipse", "ICE"), 6),
                                          dict(box(3.2, 1.6), enabled=False)]),
        obj("Mat", (0, -0.9, -0.01), active=False, comps=[sprite(pic("Level6/mat", 320, 140, "#26C6DA",
                                                                       "roundrect", "MAT"), 7)])])
    # The stir stage: the mat, the topping choice and the ice-cream layers.
    fruit_pieces = [obj(str(k), (-0.6 + 0.6 * (k - 1), 0.1, -0.01), active=False, comps=[sprite(
        "Make3/banana/bananaDrop", 12)]) for k in (1, 2, 3)]
    stir = obj("Stir", (0, 0, 0), active=False, children=[
        obj("Mat", (0, -0.5, 0), comps=[sprite("Level6/mat", 6)], children=[
            obj("On", (1.8, -0.9, -0.05), comps=[sprite(pic("Level6/mat_off", 70, 70, "#90A4AE", "circle", "OFF"), 9),
                                                 frames(["Level6/mat_off", pic("Level6/mat_on", 70, 70, "#00E5FF",
                                                                               "circle", "ON")]),
                                                 dict(box(0.7, 0.7), enabled=False), touch()]),
            particle("P", (0, 0.3, 0), "#E0F7FA", True),
            obj("LightOff", (-1.8, -0.9, -0.01), comps=[sprite(pic("Level6/light_off", 40, 40, "#607D8B", "circle"),
                                                               8)],
                children=[obj("LightOn", (0, 0, -0.01), comps=[sprite(pic("Level6/light_on", 40, 40, "#FFFF00",
                                                                            "circle"), 9, [1, 1, 1, 0])])]),
            obj("IceFlower", (0, 0, -0.02), comps=[sprite(pic("Level6/frost", 300, 120, "#FFFFFF", "star", "FROST"),
                                                          7, [1, 1, 1, 0])])]),
        obj("FruitSelect", (0, 0, -0.5), active=False, children=[
            obj("Black", (0, 0, 0), comps=[sprite(pic("Level6/black", 768, 1136, "#00000080", "rect"), 30)])]),
        obj("IceCream1", (0, -0.4, -0.1), scale=0.0001, comps=[sprite("Make3/Atlas_IceCream/1_5", 10),
                                                               dict(box(2.6, 1.2), enabled=False)],
            children=[obj("Fruit", (0, 0.3, -0.01), children=fruit_pieces)]),
        # Its stirring target spans the whole ice cream as drawn, the first layer below it included,
        # and the spoon's reach below that: the spoon stirs wherever it is held over the ice cream.
        obj("IceCream2", (0, 0.2, -0.2), active=False, comps=[sprite("Make3/Atlas_IceCream/2_5", 13, [1, 1, 1, 0]),
                                                              dict(box(3.0, 3.2), offset=[0, -0.4], enabled=False)],
            children=[obj("Fruit", (0, 0.3, -0.01), comps=[sprite("Make3/banana/bananaChip", 14, [1, 1, 1, 0])])]),
        obj("IceCream3", (0, 0.8, -0.3), comps=[sprite("Make3/Atlas_IceCream/3_5", 15, [1, 1, 1, 0])]),
        particle("Snow", (0, 1.5, 0), "#FFFFFF", True),
        obj("Star", (0, 1.6, -0.4), active=False, comps=[sprite(pic("Level6/star", 120, 120, "#FFEB3B", "star"),
                                                                16)])])
    # The scoop stage and the volume cup.
    shovel = obj("Shovel", (0, 0, 0), active=False, children=[
        obj("BlackBG", (0, 0, 0.5), active=False, comps=[sprite("Level6/black", 2)]),
        obj("Cup", (1.8, -2.2, -0.1), comps=[sprite(pic("Level6/volume_cup", 180, 160, "#FFFFFF", "roundrect",
                                                        "CUP"), 10), dict(box(1.8, 1.6), enabled=False)],
            children=[obj(str(k), (-0.45 + 0.45 * (k - 1), 0.6, -0.01), active=False, comps=[
                sprite("Make3/Atlas_Volume/volume2_5", 11)]) for k in (1, 2, 3)] + [
                obj("Hand", (0, 1.5, -0.02), comps=[sprite(pic("Level6/hand", 120, 160, "#FFCC80", "roundrect",
                                                               "ARM"), 12)])]),
        particle("P", (0, 0, -0.5), "#FFEB3B")] + [
        obj("BarCollder%d" % k, (-1.9 + 1.3 * (k - 1), 0.3, 0), active=False, comps=[box(1.0, 3.0)])
        for k in (1, 2, 3)])
    # The topping stages.
    cut = obj("CutFruit", (0, 0, 0), active=False, children=[obj("Block", (0, -0.5, 0), children=[
        obj(str(k), (-0.8 + 0.8 * (k - 1), 0, -0.01), active=False, comps=[sprite("Make3/banana/bananaCut%d" % k,
                                                                                   12)]) for k in (1, 2, 3)] + [
        obj("Fruit", (0, 0, -0.02), comps=[sprite("Make3/banana/banana", 11), dict(box(2, 2), enabled=False)])]),
        obj("Table", (0, -2.2, 0.1), comps=[sprite(pic("Level6/board", 500, 200, "#D7A86E", "roundrect", "BOARD"),
                                                   5)])])
    click = obj("ClickFruit", (0, 1.6, 0), active=False, children=[
        obj("Fruit", (0, 0, 0), comps=[sprite("Make3/blueberries/blueberries", 11), dict(box(2, 2), enabled=False),
                                       touch()],
            children=[obj("1", (0, -1.0, -0.01), active=False, comps=[sprite("Make3/blueberries/blueberriesDrop",
                                                                            12)])])])
    dig = obj("DigFruit", (0, 1.6, 0), active=False, comps=[dict(box(2, 2), enabled=False)], children=[
        obj("Fruit", (0, 0, 0), comps=[sprite("Make3/watermelon/watermelon", 11)], children=[
            obj(str(k), (-0.5 + 0.5 * (k - 1), 0.2, -0.01), active=False, comps=[
                sprite("Make3/watermelon/watermelonDig", 12)]) for k in (1, 2, 3)])])
    choc_groups = []
    for c in CHOC:
        pieces = []
        for k in range(10):
            pieces.append(obj("piece%d" % (k + 1), (-1.2 + (k % 5) * 0.6, 0.3 - (k // 5) * 0.7, -0.01), comps=[
                sprite(pic("Level6/%s_bit" % c, 50, 50, FRUIT_COLOUR[c], "rect", ""), 12),
                box(0.5, 0.5), touch(), {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 1}]))
        choc_groups.append(obj(c, (0, 0, 0), active=False, children=pieces))
    chocolate = obj("ChocolateClick", (0, 1.6, 0), children=choc_groups)
    make = obj("Make", (0, 0, 0), children=[
        obj("BG", (0, 0, 1), comps=[sprite(pic("Level6/kitchen", 768, 1136, "#FFF3E0", "rect", ""), 1)]),
        obj("Conveyor", (0, -2.1, 0.2), comps=[skeleton_comp("Level6/anim/conveyor", "1standby", True, 4)],
            active=False),
        mix, obj("Bowl", (0, -1.5, 0), active=False, children=bowls), select, straw, water, put_mat, stir, shovel,
        cut, click, dig, chocolate])
    # Decoration.
    cup_children = [
        obj("Cream", (0, 0, -0.05), scale=0, comps=[sprite("Dec3/cream/1/Atlas_cream/cream_1", 13)]),
        obj("Box", (0, -0.6, -0.01), comps=[sprite(pic("Level6/cup_body", 240, 200, "#FFFFFF", "rect", "CUP"), 10)]),
        obj("CupMask", (0, -0.6, -0.02), comps=[sprite("Dec3/box/1/0", 11)]),
        obj("Cookies", (0.7, 0.5, -0.06), comps=[{"type": "SpriteRenderer", "sortingOrder": 14}]),
        obj("Lid", (0, 0.9, -0.07), comps=[{"type": "SpriteRenderer", "sortingOrder": 15}]),
        obj("Candy", (0, 0.6, -0.06)),
        obj("StickersPos", (0, -0.6, -0.08))] + [
        obj(str(k), (-0.5 + 0.5 * (k - 1), 0.3, -0.04), comps=[sprite("Make3/Atlas_Volume/volume2_5", 12)])
        for k in (1, 2, 3)]
    cup = obj("Cup", (-5, -1.4, 0), comps=[
        {"type": "SpriteDrag", "dragTarget": ref("/GameView/Dec/Cup"), "sendHoverEvent": True},
        {"type": "SpriteDragHoverListener", "specifiedTargets": [ref("/GameView/Dec/Package", "BoxCollider2D")]}],
        children=cup_children)
    sprinkle = obj("ShowSprinkle", (0, -0.4, -0.1), children=[
        obj("APiece", (0, 1.5, 0), active=False, comps=[sprite("Dec3/sprinkle/1/sprinkle1_1", 16),
                                                        {"type": "speed", "sudu": 1}]),
        obj("Sparent", (0, 1.5, 0), comps=[dict(box(2.4, 0.3), isTrigger=True)]),
        obj("CandyParent", (0, 1.5, 0)),
        particle("Sprinkle_P1", (0, 1.6, 0), "#FFEB3B")])
    machines = [
        machine("Cream", "Dec3/anim/cream", "icon_cream_1", ["1standby", "2work", "1stabdby"], (-11, 2.3, -0.2),
                "#F8BBD0", "CREAM", "cream", offset=(4.5, 0),
                extra_children=[particle("P", (4.5, -0.8, 0), "#FFFFFF", True)]),
        machine("Sprinkle", "Dec3/anim/sprinkle", "icon_sprinkle_1", ["1standby", "2work"], (-10, 2.6, -0.2),
                "#FFE082", "SPRINK", "sprinkle", offset=(4.5, 0)),
        machine("Candy", "Dec3/anim/candy", "icon_candy_1", ["1standby", "2work"], (-10, 2.6, -0.2), "#B39DDB",
                "CANDY", "candy", offset=(4.5, 0)),
        machine("Cookies", "Dec3/anim/cookies", "icon_cookies_1", ["1standby", "2work"], (-11, 2.3, -0.2),
                "#D7CCC8", "COOKIE", "cookies", offset=(4.5, 0)),
        machine("Lid", "Dec3/anim/lid", "lid_1", ["1standby", "2work"], (0, -1, -0.2), "#B2DFDB", "LID", "lid",
                offset=(0, 8.4)),
        machine("Box", "Dec3/anim/box", "boicon_box_3", ["1standby", "2work"], (0, -1, -0.2), "#FFCCBC", "BOX",
                "box", offset=(0, 8.4)),
        machine("Stickers", "Dec3/anim/stickers", "stickers_1", ["1standby", "2work"], (0, 1, -0.2), "#C5E1A5",
                "STICK", "stickers", offset=(0, 8.4))]
    package = obj("Package", (0, -0.6, -0.3), active=False, comps=[
        sprite(pic("Level6/package", 360, 260, "#FFAB91", "roundrect", "PACK"), 20), box(3.4, 2.4)], children=[
        obj("1Pos", (-1.1, 0, -0.01)), obj("2Pos", (0, 0, -0.01)), obj("3Pos", (1.1, 0, -0.01)),
        obj("PackageClose", (0, 0, -0.05), active=False, comps=[sprite(pic("Level6/package_closed", 360, 260,
                                                                           "#FF7043", "roundrect", "CLOSED"), 24)]),
        obj("PackageMask", (0, -0.6, -0.04), comps=[sprite(pic("Level6/package_front", 360, 120, "#FFAB91", "rect",
                                                                ""), 23)])])
    dec = obj("Dec", (0, 0, 0), active=False, comps=[box(7.6, 8)], children=[
        cup, sprinkle] + machines + [package,
                                      obj("BlackBG", (0, 0, 0.5), active=False, scale=[2.2, 2.2, 1], comps=[sprite("Level6/black", 19)])])
    return make, dec


FINALE = os.path.join(ROOT, "tests", "fixtures", "game", "finale", "Finale.scene.json")
FINALE_STAGE = ["Conveyor", "Transport", "Character", "Package", "SellEat", "NPCAni", "TransportCar", "OpenLid",
                "EatPic"]


def finale_parts():
    """The shared finale's objects, as the finale's own scene authors them."""
    with open(FINALE) as f:
        text = f.read().replace('"FinaleTestView"', '"Level3.GameViewController1"')
    d = json.loads(text)
    top = {o["name"]: o for o in d["objects"]}
    stage = {o["name"]: o for o in top["GameView"]["children"]}
    canvas = {o["name"]: o for o in top["Canvas"]["children"]}
    view = top["GameView"]["components"][0]
    fields = {k: view[k] for k in ("wave", "iconD", "captruCamers", "tapToEat", "eatPic", "eatPicPop")}
    return ([stage[n] for n in FINALE_STAGE], [top["PhotoCamera"], top["Wave"], top["IconD"]],
            [canvas["CoinUI"], canvas["EatUI"], canvas["EatPicPop"]], fields)


def build_base_stage():
    """The backdrop under "GameView"; the finale's stage comes from its own scene."""
    bg = obj("BackGround", (0, 0, 2), comps=[
        sprite(pic("Level6/bg0", 768, 1136, "#FFE4EC", "rect", ""), 0),
        frames(["Level6/bg0", pic("Level6/bg1", 768, 1136, "#E8F5E9", "rect", ""),
                pic("Level6/bg2", 768, 1136, "#FFF8E1", "rect", ""),
                pic("Level6/bg3", 768, 1136, "#E1F5FE", "rect", ""),
                pic("Level6/bg4", 768, 1136, "#F3E5F5", "rect", "")])],
        children=[obj("Table", (0, -3.3, -0.1), comps=[sprite(pic("Level6/table", 768, 300, "#BCAAA4", "rect", ""),
                                                              1)]),
                  obj("EatTable", (0, -3.3, -0.1), active=False, comps=[sprite(pic("Level6/eat_table", 768, 300,
                                                                                   "#F8BBD0", "rect", ""), 1)])])
    return [bg] + finale_parts()[0]


# ---- the canvas ---------------------------------------------------------------------------------------

def tool(name, asset, pos, targets, size=(150, 150), children=None, active=False):
    """A canvas drag tool: hover messages go to the view as "On" + name + "Hover"."""
    path = "/Canvas/Tools/" + name
    return ui(name, pos, size, active=active, children=children, comps=[
        image(asset),
        {"type": "CanvasDrag", "dragTarget": ref(path, "RectTransform")},
        {"type": "CollisionTriggerTool", "tool_default_Image": ref(path, "Image"),
         "colliders": [ref(t, "BoxCollider2D") for t in targets]}])


def stir_spoon():
    """The stirring spoon: a slim handle whose bowl, at its lower end, is the point that
    stirs, so the ice cream under it stays in view while the child holds the handle."""
    o = tool("ShovelTool", pic("Level6/shovel", 60, 220, "#FFCC80", "roundrect", "STIR"), (250, -350),
             ["/GameView/Make/Stir/IceCream2"], (60, 220),
             children=[ui("Tip", (0, -75), (10, 10))])
    for c in o["components"]:
        if c["type"] == "CanvasDrag":
            c["triggerPos"] = ref("/Canvas/Tools/ShovelTool/Tip", "RectTransform")
    return o


def icon(group, name, asset):
    return ui(name, (0, 0), (110, 110), comps=[image(asset), {"type": "ToolIconButton"}],
              children=[ui("icon", (0, 0), (90, 90), comps=[image(asset, False)])])


def group(name, icons):
    width = 130 * len(icons)
    return ui(name, (0, 0), (width, 130),
              comps=[{"type": "HorizontalLayoutGroup", "spacing": 20}],
              children=icons)


def progress(name, pos):
    base = "/Canvas/" + name
    return ui(name, pos, (500, 60), comps=[{"type": "ProgressIndicator", "background": ref(base + "/BG", "Image"),
                                            "progress": ref(base + "/BG/Fill", "Image"),
                                            "mark": ref(base + "/BG/Mark"),
                                            "text": ref(base + "/BG/Text", "Text")}],
              children=[ui("BG", (0, 0), (500, 60), active=False, comps=[image(pic("Level6/bar_bg", 500, 60,
                                                                                     "#FFFFFF", "roundrect"), False)],
                           children=[ui("Fill", (0, 0), (480, 44), comps=[image(
                               pic("Level6/bar_fill", 480, 44, "#29B6F6", "roundrect"), False,
                               {"type": "Filled", "fillMethod": "Horizontal", "fillAmount": 0})]),
                                     ui("Mark", (-240, 0), (60, 60), children=[
                                         ui("Image", (0, 0), (60, 60), comps=[image(pic(
                                             "Level6/bar_mark", 60, 60, "#FFEB3B", "star"), False)]),
                                         ui("Star", (0, 0), (40, 40), active=False)]),
                                     # Dark figures at the bar's right end, clear of the star at its start.
                                     ui("Text", (170, 0), (140, 50), comps=[{
                                         "type": "Text", "text": "", "raycastTarget": False, "fontSize": 30,
                                         "color": [0.1, 0.1, 0.1, 1], "alignment": "MiddleCenter"}])]),
                        ui("Particle", (0, 0), (10, 10))])


def build_canvas():
    fruit_icons = []
    names = CUT + TAP + DIG + CHOC
    for i, f in enumerate(names):
        fruit_icons.append(ui(f, (-225 + 150 * (i % 4), 260 - 150 * (i // 4)), (130, 130), comps=[
            image("Make3/%s/%s" % (f, f)), {"type": "ToolIconButton"}]))
    fruit_bar = ui("FruitBar", (0, 0), (640, 760), active=False, comps=[image(pic(
        "Level6/fruit_bar", 640, 760, "#FFF8E1", "roundrect", ""), True)], children=[
        ui("Viewport", (0, 0), (620, 740), children=[ui("Content", (0, 0), (600, 720), children=[
            ui("Fruits", (0, 500), (600, 720), active=False, children=fruit_icons)])])])
    shovel_bars = []
    for k in (1, 2, 3):
        shovel_bars.append(ui(str(k), (-190 + 130 * (k - 1), 30), (90, 300), comps=[
            image("Make3/Atlas_IceCream3/%d_5" % (k + 1), False, {"type": "Filled", "fillMethod": "Vertical",
                                                                 "fillAmount": 0.9})], children=[
            ui("Sliding Area", (0, 0), (90, 280), children=[
                ui("Handle", (0, 0), (90, 90), active=False, comps=[image("Make3/Atlas_Volume/volume1_5", False)]),
                ui("Line", (0, 0), (6, 280), comps=[image(pic("Level6/bar_line", 6, 280, "#795548", "rect"),
                                                         False)])])]))
    volume = [ui("Volume", (-250 + 120 * k, -420), (100, 100), comps=[
        image("Make3/Atlas_Volume/volume1_5"),
        {"type": "CanvasDrag"},
        {"type": "CollisionTriggerTool", "colliders": [ref("/GameView/Make/Shovel/Cup", "BoxCollider2D")]}])
        for k in range(3)]
    tools = ui("Tools", (0, 0), (768, 1136), children=[
        tool("LidTool", pic("Level6/lid_tool", 170, 40, "#78909C", "rect", "LID"), (-250, -420),
             ["/GameView/Make/Select/Blender/Bowl"], (170, 60)),
        tool("MatTool", "Level6/mat", (0, -420), ["/GameView/Make/PutMat/IceCube"], (320, 140)),
        fruit_bar,
        tool("KnifeTool", pic("Level6/knife", 80, 240, "#CFD8DC", "roundrect", "KNIFE"), (250, -350),
             ["/GameView/Make/CutFruit/Block/Fruit"], (80, 240), children=[
                ui("Knife", (0, 0), (80, 240), active=False, comps=[image(pic("Level6/knife_cut", 80, 240, "#FF8A80",
                                                                             "roundrect", "CUT"), False)])]),
        tool("SpoonTool", pic("Level6/spoon", 90, 200, "#E0E0E0", "roundrect", "SPOON"), (250, -350),
             ["/GameView/Make/DigFruit"], (90, 200), children=[
                ui("1", (0, 70), (50, 50), active=False, comps=[image(None, False)])]),
        stir_spoon(),
        tool("ShovelTool2", pic("Level6/shovel2", 110, 200, "#FFB74D", "roundrect", "SCOOP"), (280, -380),
             ["/GameView/Make/Shovel/BarCollder%d" % k for k in (1, 2, 3)], (110, 200)),
        ui("ShovelBar", (0, 0), (500, 400), active=False, children=shovel_bars),
        ui("VolumeTool", (0, 0), (768, 300), active=False, children=volume),
        ui("TargetTool", (0, -450), (10, 10))])
    groups = [group("cup", [icon("cup", "cup_%s" % c, "Dec3/cup/2/Atlas_cup/color" + c) for c in COLOURS])]
    for g in DEC_GROUPS:
        groups.append(group(g, [icon(g, g + "_0", "Level6/icon_none")] + [
            icon(g, "%s_%d" % (g, n), "Dec3/%s/1/Atlas_%s/%s_%d" % (g, g, g, n)) for n in (1, 2, 3)]))
    bottom = ui("Bottom_Anchor", (0, -568), (768, 300), anchor=(0.5, 0.5), children=[
        ui("FirstBar", (0, -280), (768, 160)),
        ui("SecondBar", (800, 190), (768, 200), active=False, children=[
            ui("Bg", (0, 0), (768, 200), comps=[image(pic("Level6/tray", 768, 200, "#FFFFFFC0", "roundrect"),
                                                      False)]),
            ui("RodBG", (0, 0), (768, 200), active=False),
            ui("ScrollBar", (0, 0), (740, 180), children=[ui("Viewport", (0, 0), (740, 180), children=[
                ui("Content", (0, 0), (740, 180))])]),
            ui("CloseBtn", (330, 80), (60, 60), active=False)]),
        ui("SecondIcons", (0, -2000), (768, 200), children=groups)])
    btn = lambda name, pos, label, color, active=True, raycast=True: ui(name, pos, (120, 120), active=active, comps=[
        image(pic("Level6/btn_" + name, 120, 120, color, "circle", label), raycast), {"type": "UITouchScale"}])
    home = ui("HomeBtn", (90, -90), (120, 120), anchor=(0, 1), comps=[
        image("Map/btn_home"), {"type": "CommUIButtonController"},
        {"type": "Button", "onClick": [{"target": ref("/Canvas/HomeBtn", "CommUIButtonController"),
                                        "method": "OnClickHomeButton"}]}])
    hand = lambda name, label: ui(name, (0, 0), (100, 100), active=False, comps=[image(pic(
        "Level6/" + name.lower(), 100, 100, "#FFFFFF", "circle", label), False)])
    click_tip = hand("HandClickTip", "TAP")
    click_tip["children"] = [ui("Arrows", (0, 0), (10, 10), active=False),
                             ui("SpriteArrows", (0, 0), (10, 10), active=False),
                             ui("Quan", (0, 0), (120, 120), active=False, comps=[image(pic(
                                 "Level6/quan", 120, 120, "#FFFFFF80", "circle"), False)])]
    canvas = {"name": "Canvas", "tag": "Canvas", "layer": "UI",
              "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [768, 1136]},
              "components": [
                  {"type": "Canvas", "renderMode": "ScreenSpaceCamera", "worldCamera": ref("/Main Camera", "Camera"),
                   "planeDistance": 100, "sortingLayerName": "UI"},
                  {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [768, 1136],
                   "matchWidthOrHeight": 0.5},
                  {"type": "GraphicRaycaster"},
                  {"type": "Level3.GameUIController"}],
              "children": [
                  tools, bottom, progress("OPB", (0, 420)), progress("OPBMachine", (0, 420)),
                  home, dict(btn("MoreBtnInGame", (-90, -90), "MORE", "#9575CD"),
                             rect={"anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [120, 120],
                                   "anchoredPosition": [-90, -90]}),
                  btn("NextBtn", (290, -300), "NEXT", "#66BB6A"),
                  btn("BeforeBtn", (-290, -300), "BACK", "#FFA726"),
                  # Not a ray target: the UI parks it at scale 0, and a rect of scale 0 catches
                  # every press on the screen.
                  btn("ShareBtn", (300, 340), "SHARE", "#29B6F6", True, False),
                  *finale_parts()[2],
                  ui("ADBG", (0, 0), (768, 1136), active=False),
                  hand("HandUITip", "DRAG"), click_tip, hand("ArcClickTip", "PRESS")]}
    return canvas


def build_particles():
    pool = lambda name, n, col: obj(name, (0, 0, -2), children=[particle("%s%d" % (name, k), (0, 0, 0), col)
                                                                for k in range(n)])
    return obj("Particles", (0, 0, -2), children=[
        pool("SmallPs", 3, "#FFEB3B"), pool("VitalPs", 2, "#FF4081"), pool("PosSmall", 2, "#80DEEA"),
        particle("Tool_Small", (0, 0, 0), "#FFFFFF"), particle("Tool_Full", (0, 0, 0), "#FFEB3B"),
        particle("Tool_Targer", (0, 0, 0), "#FFFFFF"), particle("Click_P", (0, 0, 0), "#FFFFFF"),
        particle("StirSmall", (0, 0, 0), "#FFFFFF", True), particle("StirBig", (0, 0, 0), "#FFF59D", True),
        particle("Daizi", (0, 0, 0), "#FFAB91")])


def build_scene():
    make, dec = build_stage()
    gameview = obj("GameView", (0, 0, 0), comps=[
        dict({"type": "Level3.GameViewController1", "container": ref("/GameView"), "currentStep": 0},
             **finale_parts()[3])],
        children=build_base_stage() + [make, dec])
    page = obj("Page", comps=[{"type": "Level3.LevelPageManager", "preLoadTextures": [
        {"path": k, "folder": 1, "type": 0, "cache": True} for k in cached_keys()]}])
    scene = {"objects": [
        obj("Main Camera", (0, 0, -10), comps=[{"type": "Camera", "orthographic": True, "orthographicSize": 5.68,
                                                "backgroundColor": [1, 0.89, 0.93, 1]}]),
        *finale_parts()[1], gameview, build_canvas(), obj("EventSystem", comps=[{"type": "EventSystem"}]),
        build_particles(),
        particle("leveldone", (0, 0, -2), "#FFEB3B"), particle("tooldone_fullscreen", (0, 0, -2), "#FFFFFF"),
        page]}
    scene["objects"][0]["tag"] = "MainCamera"
    # The eat scene's photo: the cup stands at (0, -2.1) with the stage at 1.5 times its size there.
    EatPicLayout.lay_out(scene["objects"], (0, -2.1), 1.6)
    HintHand.apply(scene["objects"])
    with open(SCENE, "w") as f:
        json.dump(scene, f, indent=1)


def build_templates():
    write("Sticker.template.json", {"objects": [obj("Sticker", (0, 0, 0), comps=[
        sprite("Dec3/stickers/1/Atlas_stickers/stickers_1", 30), box(0.7, 0.7),
        {"type": "SpriteDrag"}, {"type": "SpriteDragTool"}])]})


if __name__ == "__main__":
    make_art()
    build_templates()
    build_scene()
    with open(MANIFEST, "w") as f:
        f.write("\n".join(sorted(set(written))) + "\n")
    print("wrote %d resource files and %s" % (len(written), SCENE))
