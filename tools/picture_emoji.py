#!/usr/bin/env python3
"""Gives the placeholder pictures under content/ a picture a child can tell apart.

    python3 tools/picture_emoji.py [--dry | --check]      # from the repository root

For each NAME.pic.json it finds an emoji from the picture's name (then its folder,
then its old label) in the table below, writes it as "emoji", and keeps a short
lower-case word beneath only where the table says the picture alone is not
enough. Labels left without an emoji are cleaned: no internal names (letters
followed by digits, cut-off words, two-letter abbreviations). Every label gets a
colour with a contrast of at least 4.5:1 on its fill. Run it again after adding
pictures; it leaves files alone that already have an "emoji". --dry prints what it
would change; --check also fails if anything would (the test run checks that).

A dark veil laid over the whole screen (a dark rectangle at least the size of the
reference screen, 768 x 1136 pixels at 100 a unit) is drawn twice that size in the
world, by its pixels per unit: placed a little off the middle, or on a screen of
another shape than the reference one, it still reaches every edge.
"""
import glob
import json
import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))

# (pattern on the lower-case name without separators, emoji, word or None).
# First match wins: the more particular names stand first.
TABLE = [
    # not pictures of things: backgrounds, masks, bars, bits too small to draw into
    (r"^bg\d|background|^black$|mask|^ground$|^table$|eattable|^kitchen$|^bar(bg|fill|line)|progress|slider(bg|fill)"
     r"|shine|^light$|^ring$|^quan$|bubble|^icon(bg)?$|choicebg|popuppanel|menubg|^tray$|^belt$|cutline|cutmark"
     r"|^bg|bg$|^fangding|fridgeblack|sticker_?copy|^atlas|boxbg|^fence$|^wheel$|packagefront|tapearea|taparea|tapring"
     r"|crankwheel|^frost$|^arc$", None, None),
    # colour choices: the colour is the picture
    (r"^colou?r\d|^colou?r_?\d|^colou?r\d_\d|^iconcup\d|^pen\d|^stick\d|^iconstick\d|^logo$|studiologo|^panel$"
     r"|^item$|^bar$", None, None),
    (r"^none$|^icon[a-z]*0$", "\u274C", None),
    (r"udder", None, None),
    # drawn turned over in their scene: the brown triangle pointing down is the cone
    (r"^cone$|^coneholder$", None, None),  # the pink blob under the cow is the udder
    (r"plantcoconut", "\U0001F334", None),
    (r"btnpour", "\U0001FAD7", None),
    (r"btnbreak", "\U0001F528", None),
    (r"btndrop", "\U0001F4A7", None),
    (r"btnpeel", "\U0001F52A", None),
    (r"btnrub", "\U0001F9FD", None),
    (r"btnsip", "\U0001F964", None),
    (r"buttonhold", "\u270B", "hold"),
    (r"buttonblue", "\U0001F300", "mix"),
    (r"^btnv\d", "\U0001F6B0", None),
    (r"tabcolou?r", "\U0001F3A8", None),
    (r"tabpattern", "\U0001F300", None),
    (r"tabpencil", "\u270F\ufe0f", None),
    (r"tabclear", "\U0001F9FD", None),
    (r"chicken", "\U0001F357", None),
    (r"hberg|burger", "\U0001F354", None),
    (r"salad", "\U0001F957", None),
    (r"iconquit", "\U0001F6AA", None),
    (r"headsend", "\U0001F600", None),
    (r"headrecieve", "\U0001F9D2", None),
    (r"cutboard|^board$", "\U0001FAB5", None),
    # a lid's card or choice is drawn in the lid's own shape (rim, dome, knob): no emoji
    (r"^lid_?\d$|lidtool|^mlid$", "", None),
    (r"(?<!s)lid", "", None),
    (r"^stick$|^rail$|^cell$|^drop$|^peel$|^skin$", None, None),
    (r"^mat$", "\U0001F9FD", None),
    (r"^valvewheel$", "\U0001F6DE", None),  # turned while held: a wheel, no word
    (r"watermelon", "\U0001F349", None),
    (r"pineapple|^pine", "\U0001F34D", None),
    (r"strawberr|^straw(?!$)|^berr|boxesstraw|icestraw", "\U0001F353", None),
    (r"blueberr|^blueb", "\U0001FAD0", None),
    (r"raspberr", "\U0001F353", None),
    (r"kiwi", "\U0001F95D", None),
    (r"banana|^bana", "\U0001F34C", None),
    (r"lemon", "\U0001F34B", None),
    (r"orange(?!juice)|^oran", "\U0001F34A", None),
    (r"grape", "\U0001F347", None),
    (r"hami|melon", "\U0001F348", None),
    (r"pitaya", None, None),  # no emoji: a pink fruit with green tips
    (r"coco", "\U0001F965", None),
    (r"whitechoc", "\U0001F36B", "white"),
    (r"choc", "\U0001F36B", None),
    (r"oreo|cookie|^coo\d", "\U0001F36A", None),
    (r"vanilla|^van$", "\U0001F33C", None),
    (r"honey|^hone", "\U0001F36F", None),
    (r"maple|^mapl", "\U0001F341", None),
    (r"yogurt|^yogu", "\U0001F95B", None),
    (r"seasalt|^seas|salt", "\U0001F9C2", None),
    (r"sugar|^suga", "\U0001F36C", None),
    (r"flour", "\U0001F33E", None),
    (r"butter(?!fly)", "\U0001F9C8", None),
    (r"eggbox|egg_box", "\U0001F95A", None),
    (r"eggyolk|eggbroken|egg", "\U0001F95A", None),
    (r"batter", "\U0001F963", None),
    (r"cream|^cre\d", "\U0001F366", None),
    (r"scoop|^icecream\d|atlasicecream", "\U0001F368", None),
    (r"^cone", "\U0001F366", None),
    (r"milkcan|^can$", "\U0001F95B", None),
    (r"milk", "\U0001F95B", None),
    (r"juice|juce|^j\d|gauge|soda", "\U0001F9C3", None),
    (r"water|faucet|wash", "\U0001F6B0", None),
    (r"cow", "\U0001F404", None),
    (r"henhouse|hens", "\U0001F414", None),
    (r"barn|farm", "\U0001F3E1", None),
    (r"bucket", "\U0001FAA3", None),
    (r"sugarcane|^cane", None, "cane"),  # no emoji draws a cane stalk
    (r"machete", "\U0001F52A", None),  # a kitchen knife a child knows
    (r"knife|cutter|^cut$|cutboard|^board$|chiptool|cutmachine|breaker", "\U0001F52A", None),
    (r"scissors", "\u2702\ufe0f", None),
    (r"hammer", "\U0001F528", None),
    (r"furpeeler", "\U0001F965", None),
    (r"peeler", "\U0001F349", None),
    (r"skinning", "\U0001F34C", None),  # the skinning machine peels bananas
    (r"^boxtruck$", "\U0001F4E6", None),  # the boxes loaded onto the truck
    (r"truck|car$|delivery", "\U0001F69A", None),
    (r"^icepop|^pop\d|^ice\d|icepopsealed|rodice|^pop$|poptool|^iconrod|^rod|stick\d|sticks|rodbg", "\U0001F367", None),
    (r"mould", "\U0001F9CA", None),
    (r"freezer|fridge", "\U0001F9CA", None),
    (r"icebox|icetool|iceblock|^ice(heap)?$|frost|snow|^cold", "\u2744\ufe0f", None),
    (r"blender|mixer|mixmachine|mblender|^blend", "\U0001F300", None),
    (r"^mix\d|colour|color|^icon_?cup", "\U0001F3A8", None),
    (r"cup|glass", "\U0001F964", None),
    (r"bowl", "\U0001F963", None),
    (r"plate", "\U0001F37D\ufe0f", None),
    (r"spoon|shovel|stir", "\U0001F944", None),
    (r"^pot$|potmix|potmilk|potsugar", "\U0001F372", None),
    (r"knob|fire", "\U0001F525", None),
    (r"lamp", "\U0001F4A1", None),
    (r"switch|button$|^mat(on|off)|^btnon\d?$|^btnswitch", "\U0001F518", None),
    (r"crank|^turn|btnturn|lever|handle", "\U0001F527", None),
    (r"^press$", "\U0001F9C3", None),  # the cane press gives juice; a hand would read as a hint
    (r"press|arc(click)?tip|handarc", "\U0001F447", None),
    (r"handclicktip|tapfinger|finger|btntap$|^tap$|buttonred", "\U0001F446", None),
    (r"handuitip|drag", "\U0001F449", None),
    (r"leanarrow|lean", "\u2198\ufe0f", None),
    (r"washerbody|^hand$|hand", "\u270B", None),
    (r"sticker|^sti\d|^stic", "\u2B50", None),
    (r"sprinkle|^spr\d|^spri|candy|^can\d|sugar_", "\U0001F36C", None),
    (r"tape|^tap\d", "\U0001F380", None),
    (r"pattern|^pat\d", "\U0001F300", None),
    (r"figure|^fig\d", "\U0001F9F8", None),
    (r"leaves|leave|leaf", "\U0001F343", None),
    (r"plantcoconut", "\U0001F334", None),
    (r"basket", "\U0001F9FA", None),
    (r"paper|wrap|seal|sealed|sealer|package|pack|mboxm|^box|boxes|coinbox|sort|label", "\U0001F4E6", None),
    (r"crusher|crush", "\u2699\ufe0f", None),
    (r"pipe|conduit|nozzle|pump|valve|hopper|dispenser|conveyor|transport|belt", "\u2699\ufe0f", None),
    (r"clip|holder|machinearm|^arm$", "\U0001F9F2", None),
    (r"machine|juicer", "\u2699\ufe0f", None),
    (r"coin|^\$$", "\U0001FA99", None),
    (r"shop|carani", "\U0001F3EA", None),
    (r"chef|character|guest|npc|customer|headsend|headrecieve|^chat", "\U0001F9D1\u200D\U0001F373", None),
    (r"bite|eat", "\U0001F60B", None),
    (r"before|back|^<$", "\u25C0\ufe0f", None),
    (r"next|^>$", "\u25B6\ufe0f", None),
    (r"home", "\U0001F3E0", None),
    (r"share", "\U0001F4E4", None),
    (r"more|^\+$", "\u2795", None),
    (r"close|^x$|^none$|^no$", "\u274C", None),
    (r"soundoff|^off$", "\U0001F507", None),
    (r"sound", "\U0001F50A", None),
    (r"play|^go$|^spin|wheel", "\u25B6\ufe0f", None),
    (r"^ok$|^yes$|done", "\u2705", None),
    (r"rate", "\u2B50", None),
    (r"reset", "\U0001F504", None),
    (r"privacy", "\U0001F512", None),
    (r"prize", "\U0001F381", None),
    (r"download|save", "\U0001F4BE", None),
    (r"email", "\U0001F4E7", None),
    (r"facebook", "\U0001F44D", None),
    (r"twitter", "\U0001F426", None),
    (r"instagram", "\U0001F4F7", None),
    (r"adbadge", "\U0001F4FA", None),
    (r"star|^sparkle", "\u2B50", None),
    (r"stick", "\U0001F367", None),
    (r"fruit", "BY_COLOUR", None),
    (r"door", "\U0001F6AA", None),
    (r"cloud", "\u2601\ufe0f", None),
    (r"straw$", "\U0001F964", None),
    (r"dig|dug", "\U0001F331", None),
    (r"shell", None, None),  # a coconut's shell pieces: brown chips
]

# Labels that are words a child's helper reads out, kept as they are (lower-cased).
KEEP_WORDS = {"ice pop kitchen", "loading", "loading...", "map", "play", "ok", "yes", "no"}
# Words that say nothing the picture does not: a coloured blob is a colour, a round one a ball.
SAYS_NOTHING = {"colour", "ball"}
# Cut-off or abbreviated words in old labels, and what they stand for.
WHOLE = {"ba": "banana", "or": "orange", "st": "strawberry", "bana": "banana", "banan": "banana", "oran": "orange",
         "orang": "orange", "berr": "berry", "strawb": "strawberry", "straw": "strawberry", "bluebe": "blueberry",
         "blueb": "blueberry", "kiwif": "kiwi", "kiwifr": "kiwi", "pinea": "pineapple", "pineap": "pineapple",
         "pine": "pineapple", "grap": "grape", "stra": "strawberry", "crea": "cream", "hone": "honey", "mapl": "maple",
         "seas": "salt", "yogu": "yogurt", "choc": "chocolate", "chocol": "chocolate", "van": "vanilla",
         "raspbe": "raspberry", "waterm": "melon", "coco": "coconut", "sprink": "sprinkles", "spri": "sprinkles",
         "suga": "sugar"}
# Short names that were numbered ("TAP1", "FRU 2"): what they stand for.
NUMBERED = {"stic": "stickers", "sti": "sticker", "pat": "pattern", "pla": "plate", "fru": "fruit", "tap": "tape",
            "fig": "figure", "cre": "cream", "spr": "sprinkles", "coo": "cookie", "can": "candy", "j": "juice",
            "mix": "colour", "f": "fruit", "v": "valve"}


def fruit_by_colour(value):
    """A fruit of the picture's colour: a choice of fruit shows which fruit it is."""
    import colorsys
    r, g, b, _ = colour(value)
    hue, light, sat = colorsys.rgb_to_hls(r, g, b)
    if sat < 0.2:
        return "\U0001F352"
    deg = hue * 360
    for top, emoji in ((15, "\U0001F353"), (45, "\U0001F34A"), (70, "\U0001F34C"), (170, "\U0001F95D"),
                       (250, "\U0001FAD0"), (300, "\U0001F347"), (360, "\U0001F353")):
        if deg < top:
            return emoji
    return "\U0001F352"


def words_of(name):
    return re.sub(r"[^a-z0-9$<>+]", "", name.lower())


def find_emoji(rel, label):
    base = os.path.basename(rel)
    folder = os.path.basename(os.path.dirname(rel))
    if label.strip().lower() == "none":
        return ("\u274C", None)
    keys = [words_of(base), words_of(label) if label else None]
    # A numbered name ("1", "box1") says what it is by its folder.
    if re.fullmatch(r"\d+|[a-z]{1,4}\d+", words_of(base)):
        keys.append(words_of(folder))
    for key in keys:
        if not key:
            continue
        for pat, emoji, word in TABLE:
            if re.search(pat, key):
                return (emoji, word)
    return None


INTERNAL = re.compile(r"[A-Za-z]+\s*\d+|^[A-Za-z]{1,2}$|_$")


def clean_label(label):
    """An old label made readable: lower case, whole words, no numbering."""
    t = label.strip()
    if not t or t.lower() in KEEP_WORDS or re.fullmatch(r"\d+", t):
        return t
    out = []
    for w in t.split():
        m = re.fullmatch(r"([A-Za-z_]+?)_?(\d*)", w)
        if m:
            w, numbered = m.group(1).lower(), bool(m.group(2))
            w = WHOLE.get(w, NUMBERED.get(w, w) if numbered else w)
        out.append(w.lower())
    t = " ".join(out).strip()
    return t


def luminance(c):
    def lin(v):
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    return 0.2126 * lin(c[0]) + 0.7152 * lin(c[1]) + 0.0722 * lin(c[2])


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def colour(v):
    if isinstance(v, str):
        t = v.lstrip("#")
        return [int(t[i:i + 2], 16) / 255 for i in (0, 2, 4)] + [int(t[6:8], 16) / 255 if len(t) == 8 else 1.0]
    if isinstance(v, list):
        return list(v) + [1.0] * (4 - len(v))
    if isinstance(v, dict):
        return [v.get("r", 0), v.get("g", 0), v.get("b", 0), v.get("a", 1)]
    return [1, 1, 1, 1]


# The reference screen in world units (768 x 1136 pixels at 100 a unit).
SCREEN = (7.68, 11.36)


def widen_veil(j):
    """A screen-sized dark rectangle drawn twice the screen's size (see above); True when changed."""
    size = j.get("size")
    if j.get("shape") != "rect" or not isinstance(size, list) or len(size) < 2 or j.get("emoji") or j.get("label"):
        return False
    r, g, b, _ = colour(j.get("color", "#FFFFFF"))
    if max(r, g, b) > 0.2:
        return False
    ppu = float(j.get("pixelsPerUnit", 100))
    w, h = size[0] / ppu, size[1] / ppu
    if w < SCREEN[0] * 0.99 or h < SCREEN[1] * 0.99 or (w >= 2 * SCREEN[0] - 0.01 and h >= 2 * SCREEN[1] - 0.01):
        return False
    j["pixelsPerUnit"] = round(min(size[0] / (2 * SCREEN[0]), size[1] / (2 * SCREEN[1])), 4)
    return True


def main():
    check = "--check" in sys.argv
    dry = check or "--dry" in sys.argv
    changed = 0
    for path in sorted(glob.glob(os.path.join(ROOT, "content", "**", "*.pic.json"), recursive=True)):
        rel = os.path.relpath(path, os.path.join(ROOT, "content", "Resources"))[: -len(".pic.json")]
        with open(path, encoding="utf-8") as f:
            text = f.read()
        j = json.loads(text)
        before = json.dumps(j, ensure_ascii=False)
        label = j.get("label", "")
        widen_veil(j)
        size = j.get("size", [64, 64])
        w, h = (size, size) if isinstance(size, (int, float)) else size[:2]
        if "emoji" not in j and j.get("shape") != "none" and min(w, h) >= 20 and "sprites" not in j:
            found = find_emoji(rel, label)
            if found and found[1] and not found[0]:
                j["label"] = found[1]
            elif found and found[0]:
                j["emoji"] = fruit_by_colour(j.get("color", "#FFFFFF")) if found[0] == "BY_COLOUR" else found[0]
                if found[1] and min(w, h) >= 60:
                    j["label"] = found[1]
                else:
                    j.pop("label", None)
                    j.pop("labelColor", None)
        if j.get("label"):
            j["label"] = clean_label(j["label"])
            # A letter or two is no word: a picture too small for one says nothing.
            if (re.fullmatch(r"[a-z]{1,2}", j["label"]) and j["label"] not in KEEP_WORDS) or j["label"] in SAYS_NOTHING:
                j.pop("label")
        if j.get("label"):
            fill = colour(j.get("color", "#FFFFFF"))
            if j.get("shape") == "none":
                fill = colour(j.get("background", [0, 0, 0, 0]))
            ink = colour(j["labelColor"]) if "labelColor" in j else None
            if fill[3] > 0 and (ink is None or contrast(ink, fill) < 4.5):
                best = "#000000" if contrast([0, 0, 0], fill) >= contrast([1, 1, 1], fill) else "#FFFFFF"
                j["labelColor"] = best
        elif "label" in j:
            j.pop("label")
            j.pop("labelColor", None)
        after = json.dumps(j, ensure_ascii=False)
        if after != before:
            changed += 1
            print("%-50s %-14s -> %s %s" % (rel, label, j.get("emoji", ""), j.get("label", "")))
            if not dry:
                # Written as it was laid out: one line, or indented.
                lines = text.strip().split("\n")
                indent = len(lines[1]) - len(lines[1].lstrip(" ")) if len(lines) > 1 else None
                with open(path, "w", encoding="utf-8") as f:
                    f.write(json.dumps(j, ensure_ascii=False, indent=indent) + ("\n" if text.endswith("\n") else ""))
    print("%d pictures %s" % (changed, "would change" if dry else "changed"), file=sys.stderr)
    return 1 if check and changed else 0


if __name__ == "__main__":
    sys.exit(main())
