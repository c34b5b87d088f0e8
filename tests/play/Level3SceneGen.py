#!/usr/bin/env python3
# Writes the scene "Level3" (the level-2 fruit ice pops) and the placeholder
# pictures, skeletons, armatures, atlases and sounds it uses:
#   python3 tests/play/Level3SceneGen.py [repository root]
# Files that others added to main are never rewritten.
import json, os, struct, zlib, sys
import HintHand
import SceneObjects
from SceneObjects import asset as A, frames, image, keys_last, ref as R, spine, sprite, touch, ui
ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
RES = os.path.join(ROOT, 'content/Resources')
written = []

def write(path, data):
    if path in OTHERS and path not in MINE_IN_MAIN: return
    full = os.path.join(RES, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    if os.path.exists(full) and path not in mine and not path.startswith('Make2/IcePop'):
        return  # never touch files others added
    with open(full, 'w') as f:
        f.write(data if isinstance(data, str) else json.dumps(data))
    written.append(path)

mine = set()
import subprocess
# files others added to main are never rewritten
OTHERS = set(l[len('content/Resources/'):] for l in subprocess.run(
    ['git', '-C', ROOT, 'ls-tree', '-r', '--name-only', 'main', 'content/Resources'], capture_output=True, text=True).stdout.split())
# files of main this generator still writes
MINE_IN_MAIN = set(['Make2/IcePop/Color%d.pic.json' % k for k in range(1, 6)] +
                   ['Make2/IcePop/ColorBar%d.pic.json' % k for k in range(1, 6)] +
                   ['Make2/IcePop/%s.pic.json' % k for k in ['Board', 'Pop', 'MouldMask', 'MachineOff', 'MachineOn', 'Banana',
                                                             'Banana1', 'Banana2', 'Banana3', 'FridgeBody', 'FridgeOpen',
                                                             'Paper1', 'Paper2', 'Wrapped', 'Sealed', 'PackIce', 'Machine']] +
                   ['Make2/IcePop/%s.skel.json' % k for k in ['BerryAni', 'Pipe', 'Character', 'CutPineappleAni', 'Pullleave',
                                                              'WaterPipeAni', 'AddPipeAni', 'KnifeLemon', 'Squeeze', 'Yogurt',
                                                              'Cream', 'JuicePipe', 'SealAni', 'PatternAni', 'StickerAni',
                                                              'Box', 'Tape', 'Scissors']] +
                   ['Make2/IcePop/CarAni%d.skel.json' % k for k in range(1, 4)] + ['Make2/IcePop/Car.pic.json'])
def own(path): mine.add(path); return path

# ---- pictures -------------------------------------------------------------------------
def pic(path, size, color, label='', shape='roundrect', **kw):
    p = own(path + '.pic.json')
    d = {'size': size, 'color': color, 'shape': shape, 'border': 3, 'borderColor': '#00000060'}
    if label: d['label'] = label
    d.update(kw)
    if not os.path.exists(os.path.join(RES, p)) or p in mine:
        write(p, d)
    return path

def png(path, w, h, cells):
    """cells: list of (x, y, w, h, (r,g,b,a))"""
    buf = bytearray(w * h * 4)
    for (cx, cy, cw, ch, col) in cells:
        for yy in range(cy, cy + ch):
            for xx in range(cx, cx + cw):
                i = ((h - 1 - yy) * w + xx) * 4
                buf[i:i + 4] = bytes(col)
    png_pixels(path, w, h, buf)

def png_pixels(path, w, h, buf):
    """Writes RGBA rows (top row first) as a PNG."""
    raw = b''.join(b'\x00' + bytes(buf[y * w * 4:(y + 1) * w * 4]) for y in range(h))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) + \
        chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
    full = os.path.join(RES, own(path + '.png'))
    os.makedirs(os.path.dirname(full), exist_ok=True)
    open(full, 'wb').write(data)

PALETTE = [(240, 80, 80), (80, 160, 240), (250, 200, 60), (120, 200, 90), (190, 110, 220), (255, 140, 60),
           (60, 200, 200), (240, 120, 180), (150, 150, 150), (90, 90, 200), (200, 160, 110)]

def sheet(path, prefix, n, size=100):
    """A sprite sheet of n pictures named prefix_1..prefix_n, each its own colour,
    drawn as what it puts on the pop: a stick for the sticks, a flower for the
    patterns, a star for the stickers; any other a tile with as many stripes as
    its number."""
    import math
    w = size * n
    if prefix not in ('rod', 'pattern', 'sticker'):
        cells = []
        sprites = []
        for k in range(1, n + 1):
            col = PALETTE[(k - 1) % len(PALETTE)] + (255,)
            x0 = (k - 1) * size
            cells.append((x0 + 6, 6, size - 12, size - 12, col))
            for s in range(k):
                cells.append((x0 + 14 + s * 12, 20, 6, size - 40, (255, 255, 255, 255)))
            sprites.append({'name': f'{prefix}_{k}', 'rect': [x0, 0, size, size]})
        png(path, w, size, cells)
        write(own(path + '.pic.json'), {'size': [w, size], 'color': '#FFFFFF', 'sprites': sprites})
        return
    buf = bytearray(w * size * 4)
    sprites = []

    def inside(kind, u, v):
        """Whether (u, v), from -1 to 1 across a picture, lies on its shape."""
        if kind == 'rod':  # a flat stick with round ends, upright
            return abs(u) <= 0.2 and abs(v) <= 0.85 and (abs(v) <= 0.65 or u * u + (abs(v) - 0.65) ** 2 <= 0.04)
        if kind == 'pattern':  # five round petals about a round middle
            if u * u + v * v <= 0.09:
                return True
            return any((u - 0.5 * math.cos(a)) ** 2 + (v - 0.5 * math.sin(a)) ** 2 <= 0.16
                       for a in (math.pi / 2 + k * 2 * math.pi / 5 for k in range(5)))
        if kind == 'sticker':  # a five-pointed star
            ang = math.atan2(v, u) - math.pi / 2
            r = math.hypot(u, v)
            sector = (ang % (2 * math.pi / 5)) / (2 * math.pi / 5)
            edge = 0.4 + 0.55 * abs(2 * sector - 1)
            return r <= edge

    for k in range(1, n + 1):
        col = PALETTE[(k - 1) % len(PALETTE)] + (255,)
        middle = (255, 240, 120, 255)
        x0 = (k - 1) * size
        for yy in range(size):
            for xx in range(size):
                u, v = (xx + 0.5) / size * 2 - 1, (yy + 0.5) / size * 2 - 1
                if not inside(prefix, u, v):
                    continue
                i = ((size - 1 - yy) * w + x0 + xx) * 4
                buf[i:i + 4] = bytes(middle if prefix == 'pattern' and u * u + v * v <= 0.09 else col)
        sprites.append({'name': f'{prefix}_{k}', 'rect': [x0, 0, size, size]})
    png_pixels(path, w, size, buf)
    write(own(path + '.pic.json'), {'size': [w, size], 'color': '#FFFFFF', 'sprites': sprites})

def snd(path, length=0.5, tone=440):
    p = own(path + '.snd.json')
    if not os.path.exists(os.path.join(RES, p)) or p in mine:
        write(p, {'length': length, 'tone': tone})

# ---- skeletons and armatures ---------------------------------------------------------------
def rect_att(w, h, color, y=0, x=0):
    return {'width': w, 'height': h, 'color': color, 'x': x, 'y': y}

def skel(path, slots, anims, bones=None):
    """slots: list of (name, attachments dict, setup attachment or None);
    anims: dict name -> duration (a little wiggle of the root)."""
    d = {'bones': bones or [{'name': 'root'}, {'name': 'body', 'parent': 'root'}], 'slots': [], 'skins': {'default': {}},
         'animations': {}}
    for (name, atts, setup) in slots:
        s = {'name': name, 'bone': 'body'}
        if setup: s['attachment'] = setup
        d['slots'].append(s)
        d['skins']['default'][name] = atts
    for name, dur in anims.items():
        d['animations'][name] = {'duration': dur, 'bones': {'body': {
            'rotate': [{'time': 0, 'angle': 0}, {'time': dur / 2, 'angle': 6}, {'time': dur, 'angle': 0}],
            'scale': [{'time': 0, 'x': 1, 'y': 1}, {'time': dur / 2, 'x': 1.05, 'y': 0.95}, {'time': dur, 'x': 1, 'y': 1}]}}}
    write(own(path + '.skel.json'), d)
    return path

# The machines and tools a child works, drawn as what they are: (emoji, word or '').
MACHINE_LOOK = {'BerryAni': ('\U0001F52A', ''), 'Pipe': ('\U0001F6B0', ''), 'CutPineappleAni': ('\U0001F52A', ''),
                'Pullleave': ('\U0001F33F', ''), 'WaterPipeAni': ('\U0001F6BF', ''), 'AddPipeAni': ('\U0001F6B0', ''),
                'KnifeLemon': ('\U0001F52A', ''), 'Squeeze': ('\U0001F34B', ''), 'Yogurt': ('\U0001F95B', ''),
                'Cream': ('\U0001F366', ''), 'JuicePipe': ('\U0001F6B0', ''), 'SealAni': ('\U0001F3F7\ufe0f', ''),
                'PatternAni': ('\U0001F3A8', ''), 'StickerAni': ('\u2B50', ''), 'Box': ('\U0001F4E6', ''),
                'Tape': ('\U0001F380', ''), 'Scissors': ('\u2702\ufe0f', '')}

def body_skel(path, w, h, color, anims, extra_slots=()):
    body = rect_att(w, h, color)
    look = MACHINE_LOOK.get(os.path.basename(path))
    if look:
        face = pic(M + 'Look' + os.path.basename(path), [int(w * 100), int(h * 100)], color, look[1], 'roundrect',
                   emoji=look[0])
        body = {'sprite': face, 'x': 0, 'y': 0}
    slots = [('body', {'body': body}, 'body')] + list(extra_slots)
    return skel(path, slots, anims)

# The juice colours' order (the juice machine's and the mould pipe's slots) and
# the bowls' order (the cutting machine's and the pouring pipe's slots): an
# attachment's index is the fruit's place in its list.
JUICE_ORDER = ['Blueberry', 'Grape', 'KiwiFruit', 'Pineapple', 'Strawberry']
BOWL_ORDER = ['Blueberry', 'Grape', 'KiwiFruit', 'Strawberry', 'Pineapple']

def five(prefix, w=0.5, h=0.5, y=0, order=JUICE_ORDER):
    """Five attachments in the fruits' colours for a slot, named prefix + index."""
    cols = {'Strawberry': '#E8383D', 'Blueberry': '#3B4CC0', 'KiwiFruit': '#7CC242', 'Grape': '#7B2D8E',
            'Pineapple': '#F2C230'}
    return {f'{prefix}{i}': rect_att(w, h, cols[f], y=y) for i, f in enumerate(order)}

def arm(path, w, h, color, anims, default=None):
    d = {'bones': [{'name': 'root'}, {'name': 'body', 'parent': 'root'}],
         'slots': [{'name': 'body', 'bone': 'body', 'displayIndex': 0,
                    'displays': [{'name': 'body', 'width': w, 'height': h, 'color': color}]}],
         'animations': []}
    for name, dur in anims.items():
        d['animations'].append({'name': name, 'duration': dur, 'playTimes': 1, 'bones': {'body': {
            'scale': [{'time': 0, 'x': 1, 'y': 1}, {'time': dur / 2, 'x': 1.06, 'y': 0.94}, {'time': dur, 'x': 1, 'y': 1}]}}})
    if default: d['defaultAnimation'] = default
    write(own(path + '.arm.json'), d)
    return path

# ---- scene helpers -----------------------------------------------------------------------------
def obj(name, pos=None, comps=None, children=None, active=True, scale=None, rot=None, layer=None):
    """This scene's objects take a position in x and y, and list their layer, state and transform first."""
    if pos is not None and len(pos) == 2: pos = list(pos) + [0]
    return keys_last(SceneObjects.obj(name, pos, comps, children, active, scale, rot, layer),
                     'active', 'pos', 'rot', 'scale', 'components', 'children')

def box(w, h, enabled=False): return dict(SceneObjects.box(w, h), enabled=enabled)
def tap(w, h): return [box(w, h), touch()]
def sk(asset, order=6, anim='1standby', loop=True): return spine(asset, order, anim, loop)
def armc(asset, order=6): return {'type': 'Armature', 'armatureData': A(asset), 'sortingOrder': order}
def ps(color='#FFF6A0', count=16, size=0.22, life=0.7, speed=2.0, loop=False):
    return {'type': 'ParticleSystem', 'main': {'duration': 0.7 if not loop else 2.0, 'loop': loop, 'playOnAwake': False,
            'startLifetime': life, 'startSpeed': speed, 'startSize': size, 'startColor': color},
            'emission': {'rateOverTime': 20 if loop else 0, 'bursts': [] if loop else [{'time': 0, 'count': count}]}}
def particle(name, color='#FFF6A0', pos=None, loop=False): return obj(name, pos, [ps(color, loop=loop)])

def img(asset=None, raycast=True, **kw): return image(asset, raycast=raycast, **kw)

FRUIT_COL = {'Strawberry': '#E8383D', 'Blueberry': '#3B4CC0', 'KiwiFruit': '#7CC242', 'Grape': '#7B2D8E',
             'Pineapple': '#F2C230'}
FRUITS = ['Blueberry', 'Grape', 'KiwiFruit', 'Strawberry', 'Pineapple']

# ================= resources =================
M = 'Make2/IcePop/'
# fruit pictures
for f, c in FRUIT_COL.items():
    pic('Make2/' + f + 'Cut', [40, 40], c, '', 'circle')
    pic('Make2/bowl/' + f + 'Mask', [180, 70], c, '', 'ellipse')
    pic('Make2/bowl/' + f + 'Bowl', [200, 120], '#F5F0E6', f[:5].upper(), 'roundrect', labelColor=c)
    pic('Make2/Add/' + f, [150, 150], c, f[:5].upper(), 'circle')
    pic('Make2/Add/' + f + 'juce', [160, 200], c, 'JUICE', 'roundrect', labelColor='#FFFFFF')
    pic(M + f + 'Fruit', [50, 50], c, '', 'circle')
    pic(M + f + 'Plant', [260, 300], '#4C9A3C', f[:6].upper(), 'roundrect', labelColor='#FFFFFF')
    pic(M + f + 'Basket', [150, 110], '#C68A4A', f[:6].upper(), 'roundrect', labelColor=c)
    pic(M + f + 'Pile', [110, 60], c, '', 'ellipse')
    pic(M + f + 'Mould', [90, 180], c, f[:4].upper(), 'roundrect', labelColor='#FFFFFF')
    pic(M + f + 'Pop', [90, 180], c, 'POP', 'roundrect', labelColor='#FFFFFF')
pic('Make2/KiwiFruitWash', [50, 50], '#9ED86A', '', 'circle', border=6, borderColor='#FFFFFFC0')
pic('Make2/Kiwi2', [70, 70], '#B8E986', 'PEEL', 'circle')
pic('Make2/BananaCut', [50, 30], '#FFF3A0', '', 'ellipse')
pic('Water', [80, 360], '#4FB3FF', '', 'rect')
pic('ui3', [600, 700], '#DFF3FF', 'WATER', 'roundrect', labelColor='#2A6FA8')
for name, size, col, label, shape in [
        ('Board', [640, 700], '#FFFFFF', '', 'roundrect'), ('Pop', [640, 700], '#FFD1E8', 'MOULD', 'roundrect'),
        ('Cell', [100, 100], '#FFFFFF', '', 'roundrect'), ('Drop', [30, 30], '#FFFFFF', '', 'circle'),
        ('Truck', [420, 220], '#4A90E2', 'FRUIT TRUCK', 'roundrect'), ('Rail', [380, 40], '#2F5F99', '', 'rect'),
        ('Wheel', [80, 80], '#333333', '', 'circle'), ('Place', [60, 60], '#00000000', '', 'none'),
        ('Point', [10, 10], '#00000000', '', 'none'), ('KiwiBasket', [160, 110], '#C68A4A', 'KIWI', 'roundrect'),
        ('Kiwi', [55, 55], '#8B6B3E', '', 'circle'), ('Zang', [55, 55], '#FFFFFFA0', '', 'circle'),
        ('Hand', [90, 90], '#FFFFFF00', '', 'none'), ('FridgeBody', [360, 480], '#DDEEFF', '', 'roundrect'),
        ('FridgeClosed', [340, 460], '#B8D8F8', 'CLOSED', 'roundrect'), ('FridgeOpen', [340, 460], '#F4FAFF', 'OPEN', 'roundrect'),
        ('LampOff', [70, 70], '#666666', 'OFF', 'circle'), ('LampOn', [70, 70], '#4CD964', 'ON', 'circle'),
        ('Frost', [340, 460], '#FFFFFF', '', 'roundrect'), ('Black', [768, 1136], '#000000B0', '', 'rect'),
        ('Ice', [90, 180], '#E6F7FF90', '', 'roundrect'), ('Machine', [300, 300], '#D0D0D8', 'JUICER', 'roundrect'),
        ('MachineOff', [80, 80], '#E74C3C', '', 'circle'), ('MachineOn', [80, 80], '#2ECC71', '', 'circle'),
        ('Target', [40, 40], '#00000000', '', 'none'), ('Lemon', [110, 110], '#FFE45C', 'LEMON', 'ellipse'),
        ('LemonCut', [110, 110], '#FFF5A8', 'HALF', 'circle'), ('Banana', [300, 120], '#FFE066', 'BANANA', 'ellipse'),
        ('Banana1', [300, 120], '#FFF0A0', 'PEEL 1', 'ellipse'), ('Banana2', [300, 120], '#FFF5C0', 'PEEL 2', 'ellipse'),
        ('Banana3', [300, 120], '#FFFBE0', 'PEELED', 'ellipse'), ('BananaWhole', [60, 40], '#FFF0A0', '', 'ellipse'),
        ('Plate', [220, 60], '#FFFFFF', 'PLATE', 'ellipse'), ('Coconut', [120, 120], '#7A4E2D', 'COCO', 'circle'),
        ('CoconutOpen', [120, 120], '#F5F5F5', 'OPEN', 'circle'), ('Holder', [160, 40], '#999999', '', 'rect'),
        ('Extra', [80, 80], '#FFFFFF', '', 'circle'), ('Moulds', [520, 220], '#B0E0FF', 'MOULDS', 'roundrect'),
        ('RodIce', [300, 260], '#FFC0E0', 'ICE POP', 'roundrect'), ('MouldMask', [300, 200], '#7FC8F8', 'MOULD', 'roundrect'),
        ('Stick', [40, 200], '#E0B070', '', 'roundrect'), ('Pack', [340, 240], '#F0F0F0', '', 'roundrect'),
        ('Paper1', [320, 220], '#FFFFFF', 'PAPER', 'roundrect'), ('Paper2', [300, 200], '#FFB6D5', 'WRAPPED', 'roundrect'),
        ('PackIce', [120, 200], '#FFC0E0', '', 'roundrect'), ('Wrapped', [140, 260], '#FFB6D5', 'POP', 'roundrect'),
        ('Sealed', [140, 260], '#FF8FC0', 'SEALED', 'roundrect'), ('StickerZone', [140, 200], '#00000000', '', 'none'),
        ('Pattern', [120, 220], '#00000000', '', 'none'), ('Table', [768, 300], '#D9A86C', '', 'rect'),
        ('Sticker', [60, 60], '#FFFFFF', '', 'star'), ('IconD', [100, 100], '#FFFFFF', '', 'circle'),
        ('BasketSpot', [60, 60], '#00000000', '', 'none'), ('Scissors', [120, 80], '#B0B0B0', 'CUT', 'roundrect')]:
    pic(M + name, size, col, label, shape)
# The fridge: a plain cabinet; its closed door shows the ice, its open door is a door.
pic(M + 'FridgeBody', [360, 480], '#DDEEFF', '', 'roundrect', emoji='')
pic(M + 'FridgeOpen', [100, 460], '#F4FAFF', '', 'roundrect', emoji='\U0001F6AA')
# The wrapping: an open sheet of paper, then the ice pop wrapped like a sweet (not a box).
pic(M + 'Paper1', [320, 220], '#FFFFFF', 'paper', 'roundrect', emoji='')
pic(M + 'PackIce', [120, 200], '#FFC0E0', '', 'roundrect', emoji='\U0001F367')
for name, col, word in [('Paper2', '#FFB6D5', ''), ('Wrapped', '#FFB6D5', ''), ('Sealed', '#FF8FC0', 'sealed')]:
    pic(M + name, [300, 200] if name == 'Paper2' else [140, 260], col, word, 'roundrect', emoji='\U0001F36C')
# The juice machine shows the juice it makes (a gear would read as a knob to hold).
pic(M + 'Machine', [300, 300], '#D0D0D8', '', 'roundrect', emoji='\U0001F9C3')
# A machine's button takes one tap: it shows a finger pressing it once.
pic(M + 'MachineOff', [90, 90], '#E74C3C', 'tap', 'circle', emoji='\U0001F446')
pic(M + 'MachineOn', [90, 90], '#2ECC71', 'tap', 'circle', emoji='\U0001F446')
# The stage's bunting, hung over the sealing and decorating: a garland, nothing to touch.
pic(M + 'FangDing', [70, 70], '#00000000', '', 'none', emoji='\U0001F38F', background=[0, 0, 0, 0])
# The guide who tells the recipe: a child, who walks in, talks and walks off again.
pic(M + 'Guide', [160, 300], '#FFD1E8', '', 'roundrect', emoji='\U0001F9D2')
# the colour board is a plain panel: the colours on it are its pictures; so is the mould it turns into
pic(M + 'Board', [640, 700], '#FFFFFF', '', 'roundrect', emoji='')
pic(M + 'Pop', [640, 700], '#FFD1E8', '', 'roundrect', emoji='')
pic(M + 'Hole', [118, 90], '#F6E3EE', '', 'roundrect', emoji='', border=2, borderColor='#C9A3B8')
# the mould turns over as it comes out of the fridge: a word on it would show upside down
pic(M + 'MouldMask', [300, 200], '#7FC8F8', '', 'roundrect', emoji='')
for k, col in enumerate(['#FFF4E0', '#E8F6FF', '#FFEAF4', '#F0FFE8', '#FFF8D6']):
    pic(M + 'bg_%d' % k, [768, 1136], col, '', 'rect')
# The colour cells show the fruit whose colour they hold; the colour bars they flow
# into are plain bars of that colour, so a child sees each cell's colour move over.
CELL_FRUIT = ['\U0001F353', '\U0001F34D', '\U0001F95D', '\U0001FAD0', '\U0001F347']
for k in range(1, 6):
    col = list(FRUIT_COL.values())[[0, 4, 2, 1, 3][k - 1]]
    pic(M + 'Color%d' % k, [100, 100], col, '', 'roundrect', emoji=CELL_FRUIT[k - 1])
    pic(M + 'ColorBar%d' % k, [360, 80], col, '', 'roundrect', emoji='')
pic(M + 'FillColor', [100, 100], '#FF6FA8', '', 'rect')
for name in ['hand', 'btn_next', 'btn_before', 'btn_home', 'btn_more', 'btn_share', 'icon_bg', 'bar_bg', 'btn_close',
             'ring', 'coin', 'arc']:
    pic(M + 'UI_' + name, [120, 120], {'btn_next': '#2ECC71', 'btn_before': '#F39C12', 'btn_home': '#3498DB',
                                       'btn_more': '#9B59B6', 'btn_share': '#1ABC9C', 'bar_bg': '#FFFFFFD0'}.get(name, '#FFFFFF'),
        {'btn_next': '>', 'btn_before': '<', 'btn_home': 'HOME', 'btn_more': '+', 'btn_share': 'SHARE'}.get(name, ''),
        'circle' if name in ('hand', 'ring', 'coin', 'arc') else 'roundrect')
pic(M + 'Box', [200, 160], '#C8A070', 'BOX', 'roundrect')
pic(M + 'Car', [420, 220], '#F39C12', '', 'none', border=0, emoji='\U0001F69A')  # the delivery truck: its picture alone
pic(M + 'Customer', [160, 300], '#FFDAB9', 'HI', 'roundrect')
pic('Make1/box1', [200, 160], '#C8A070', 'BOX', 'roundrect')

# decoration atlases: the stick, pattern, sticker, box, tape and plate pictures
ICONS = {'rod': 4, 'pattern': 4, 'sticker': 4, 'box': 4, 'tape': 4, 'plate': 4, 'fruit': 4}
sheet('Dec2/rod/1/Atlas_rod', 'rod', ICONS['rod'])
sheet('Dec2/pattern/1/Atlas_pattern', 'pattern', ICONS['pattern'])
sheet('Dec2/sticker/1/Atlas_sticker', 'sticker', ICONS['sticker'], 60)
sheet('Dec1/box/1/Atlas_box', 'box', ICONS['box'])
sheet('Dec1/tape/1/Atlas_tape', 'tape', ICONS['tape'])
sheet('EatDec/plate/1/Atlas_plate', 'plate', ICONS['plate'])
for k in range(1, ICONS['fruit'] + 1):
    pic('EatDec/fruit/1/fruit_%d' % k, [50, 50], '#%02X%02X%02X' % PALETTE[k - 1], str(k), 'circle')
for g, n in ICONS.items():
    pic(M + 'icon_%s_0' % g, [100, 100], '#FFFFFF', 'NONE', 'roundrect', labelColor='#999999')
    for k in range(1, n + 1):
        pic(M + 'icon_%s_%d' % (g, k), [100, 100], '#%02X%02X%02X' % PALETTE[k - 1], '%s %d' % (g[:3].upper(), k),
            'roundrect', labelColor='#FFFFFF')

# skeletons
ST = {'1standby': 1.0}
body_skel(M + 'Conveyor', 7.6, 0.5, '#555555', {'1standby': 1, '2work': 0.5})
body_skel(M + 'Transport', 7.6, 0.5, '#6B5B4B', {'1standby': 1, '2work': 0.5})
# The guide walks in from the right, talks, and walks off again; at rest it stands
# off the screen, so it never stays over the stage.
OFF = 9.0
guide = {'bones': [{'name': 'root'}, {'name': 'body', 'parent': 'root'}],
         'slots': [{'name': 'body', 'bone': 'body', 'attachment': 'body'}],
         'skins': {'default': {'body': {'body': {'sprite': M + 'Guide', 'x': 0, 'y': 1.5}}}}, 'animations': {}}
for name, dur in {'35': 6.0, '45': 3.6, 'walk': 1.0}.items():
    guide['animations'][name] = {'duration': dur, 'bones': {'body': {'translate': [
        {'time': 0, 'x': OFF, 'y': 0}, {'time': 0.8, 'x': 0, 'y': 0}, {'time': dur - 0.6, 'x': 0, 'y': 0},
        {'time': dur, 'x': OFF, 'y': 0}]}}}
guide['animations']['1standby'] = {'duration': 1.0, 'bones': {'body': {'translate': [{'time': 0, 'x': OFF, 'y': 0}]}}}
write(own(M + 'Character.skel.json'), guide)
body_skel(M + 'Scissors', 1.2, 0.8, '#B0B0B0', {'1standby': 1, '2work': 0.5})
body_skel(M + 'BerryAni', 2.6, 2.4, '#D0D0D8', {'1standby': 1, '2work': 0.5, '3work': 0.6, '4work': 1.0},
          [('fruits', five('fruits', 1.0, 0.6, 0.6, BOWL_ORDER), None),
           ('fruits cut', five('cut', 0.8, 0.4, -0.6, BOWL_ORDER), None)])
body_skel(M + 'Pipe', 1.2, 2.0, '#A0A0B0', {'1standby': 1, '2work': 0.6},
          [(s, five(s, 0.3, 0.3, -1.2 - 0.15 * i, BOWL_ORDER), None) for i, s in
           enumerate(['blueberry', 'blueberry1', 'blueberry2', 'blueberry3', 'blueberry4'])])
body_skel(M + 'CutPineappleAni', 2.6, 1.6, '#C0C0C8', {'1standby': 1, '2work': 0.8})
body_skel(M + 'Pullleave', 1.0, 1.6, '#58A55C', {'1standby': 1, '2work': 1.2})
body_skel(M + 'WaterPipeAni', 1.0, 1.4, '#7FB8E0', {'1standby': 1, '2work': 0.6})
body_skel(M + 'AddPipeAni', 0.8, 1.2, '#A0A0B0', {'1standby': 1, '2work': 0.6},
          [('1', five('a', 0.4, 0.4, -0.8), None), ('2', five('b', 0.25, 0.25, -1.2), None)])
body_skel(M + 'KnifeLemon', 1.2, 0.3, '#DDDDDD', {'1standby': 1, '2work': 0.8})
body_skel(M + 'Squeeze', 1.2, 1.6, '#E0E070', {'1standby': 1, '2work': 0.6})
body_skel(M + 'Arrows', 1.2, 0.3, '#FF5A5A', {'1standby': 1, '2work': 0.6})
body_skel(M + 'Shaker', 0.9, 1.4, '#F8F8F8', {'1_standby': 1, '2_work': 0.6},
          [('machine_1', {'salt': rect_att(0.7, 0.5, '#FFFFFF', 0.2), 'honey': rect_att(0.7, 0.5, '#F5A623', 0.2),
                          'syrup': rect_att(0.7, 0.5, '#B5651D', 0.2)}, 'salt')])
body_skel(M + 'Yogurt', 1.4, 1.8, '#FFFFFF', {'1stabdvy': 1, '2work': 0.8})
body_skel(M + 'Cream', 1.4, 1.8, '#FFF0F5', {'1standby': 1, '2ework': 0.8})
body_skel(M + 'JuicePipe', 1.0, 1.6, '#A0A0B0', {'1standby': 1, '2work': 0.6},
          [('1', five('a', 0.4, 0.4, -0.9), None), ('2', five('b', 0.25, 0.25, -1.3), None)])
body_skel(M + 'SealAni', 1.6, 1.6, '#8E8E9E', {'1_standby': 1, '2_work': 0.3})
for name, slot, n in [('PatternAni', 'pattern', ICONS['pattern']), ('StickerAni', 'sticke', ICONS['sticker']),
                      ('Box', 'box', ICONS['box']), ('Tape', 'tape', ICONS['tape'])]:
    body_skel(M + name, 1.6, 1.2, '#8E8E9E', {'1standby': 1, '2work': 0.8},
              [(slot, {f'{slot}{k}': rect_att(0.6, 0.6, '#%02X%02X%02X' % PALETTE[k], -0.8) for k in range(n)}, None)])
body_skel(M + 'CoinAni', 0.8, 0.6, '#F5C542', {'1standby': 1, '2coins': 0.6})
for i in (1, 2, 3):
    anims = {'1standby': 1, 'coins_1': 0.6}
    for pre in ('68_', '69_', '31_', '32_', '92_', '93_'):
        anims[pre + str(i)] = 1.5
    skel(M + 'NPC%d' % i, [('body', {'body': rect_att(1.4, 2.8, ['#FFB0B0', '#B0D0FF', '#C0FFC0'][i - 1], y=1.4)}, 'body'),
                           ('Z_0', {'z': rect_att(0.3, 0.3, '#FFFFFF', y=3)}, None),
                           ('popsicle', {'15': rect_att(0.3, 0.6, '#FFC0E0', y=1.6)}, None),
                           ('fruit', {'f': rect_att(0.3, 0.3, '#FF0000', y=1.9)}, None)], anims)
for i in (1, 2, 3):
    # The arrived truck: the truck's own picture, parked where its tap is.
    skel(M + 'CarAni%d' % i, [('body', {'body': {'sprite': M + 'Car'}}, 'body')], {'1_star': 0.6, '1standby': 1})

# armatures
for f in ['Strawberry', 'KiwiFruit', 'Blueberry', 'Grape', 'Pineapple']:
    arm(M + f + 'Plant', 2.6, 3.0, '#4C9A3C', {'1standby': 1, '2work': 1})
arm(M + 'WashAni', 3.6, 1.8, '#7FC8F8', {'1standby': 1, '2work': 1.2, '3work': 1.0, '4work': 1.0})
arm(M + 'PeelAni', 2.4, 2.0, '#C0C0C8', {'1_standby': 1, '2_needle': 0.6, '3_knife': 0.8})

# the screen wave
write(own(M + 'ScreenWave.mat.json'), {'shader': 'ScreenWave', 'colors': {'_Color': [1, 1, 1, 0]}})

# ================= the scene =================
def fridge(name, slots, showpos):
    kids = [
        obj('Close', (0, 0, -0.1), [sprite(M + 'FridgeClosed', 9)] + tap(3.4, 4.6)),
        # the open door stands swung out at the side, clear of what is put inside
        obj('Open', (-2.25, 0), [sprite(M + 'FridgeOpen', 5)] + tap(1.1, 4.6), active=False),
        obj('On', (1.3, 2.6, -0.2), [sprite(M + 'LampOff', 10), frames([M + 'LampOff', M + 'LampOn'])] + tap(0.8, 0.8)),
    ]
    for k, p in enumerate(slots, 1): kids.append(obj(str(k), p))
    kids += [obj('White', (0, 0), [sprite(M + 'Frost', 11, color=[1, 1, 1, 0])]),
             obj('Black', (0, -0.5, 0.5), [sprite(M + 'Black', 7)], active=False),
             obj('ShowPos', (0, 0), children=[obj(str(k), p) for k, p in enumerate(showpos, 1)]),
             # the cold mist rises from the fridge's top, clear of the door a child taps
             particle('P', '#CFEFFF', (0, 2.3), loop=True)]
    return obj(name, (0, 0.8), [sprite(M + 'FridgeBody', 4), {'type': 'Fridge'}], kids, active=False)

def extra(name, col, pos):
    p = pic(M + 'Extra_' + name, [70, 70], col, name[:4].upper(), 'circle')
    return obj(name, pos, [sprite(p, 8)], scale=0)

def shaker(name, pos):
    return obj(name, pos, [sk(M + 'Shaker', 7, '1_standby')], [obj('On', (0, 0), tap(1.0, 1.4))], active=False)

def bowl_pos(): return obj('BowlPos', (-2.0, -2.6))

color_fruit = ['Strawberry', 'Pineapple', 'KiwiFruit', 'Blueberry', 'Grape']
CELL_POS = [(-2.4, 2.6 - 1.3 * (k - 1)) for k in range(1, 6)]
cells = []
for k in range(1, 6):
    # The mould phase's tap hint stands 1 unit left of the turned board's cell: the
    # collider reaches out there (local +x is world -x once the board has turned).
    # Its hole on the board shows once its colour is taken: the mould's slot, which
    # reaches out to where the turned board's tap hint points.
    # The cells stand in a column at the board's left, so that each colour's slide
    # (3 units to the right) and its bar stay on the board.
    # The fruit is drawn turned over: it shows once the board has turned.
    cells.append(obj(str(k), CELL_POS[k - 1], [sprite(M + 'Color%d' % k, 6),
                                               dict(box(2.1, 1.1), offset=[0.5, 0]), touch()],
                     [obj('Fruit', (0, 0, -0.1), [sprite(M + color_fruit[k - 1] + 'Fruit', 8)], scale=[0, 0, 1], rot=180),
                      obj('Hole', (0.51, 0, 0.05), [sprite(M + 'Hole', 5)])]))
colorT = obj('Color', (0, 0.6), [sprite(M + 'Board', 3)],
             cells + [particle('P%d' % k, FRUIT_COL[color_fruit[k - 1]], CELL_POS[k - 1]) for k in range(1, 6)] +
             # drawn upside down: the board turns over before it is seen
             [obj('Pop', (0, 0, 0.1), [sprite(M + 'Pop', 4)], active=False, rot=180)], active=False)

def plant(f, nslots):
    slots = []
    offs = [(-0.8, 0.7), (0.7, 0.9), (-0.3, -0.3), (0.8, -0.5)]
    for i in range(nslots):
        slots.append(obj('s_%d' % (i + 1), offs[i], children=[obj('Fruit', (0, 0, -0.1), [sprite(M + f + 'Fruit', 9)])]))
    slots.append(obj('leaf', (0, 1.3), children=[obj('Fruit', (0, 0, -0.1), [sprite(M + f + 'Fruit', 9, color=[0.4, 0.8, 0.4, 1])])]))
    return obj(f, (0, 1.2), [armc(M + f + 'Plant', 6)], [obj('slots', (0, 0), children=slots)], active=False)

def basket(f):
    kids = [obj(str(k), p, [sprite(M + f + 'Fruit', 8)], active=False) for k, p in
            zip((1, 2, 3), [(-0.4, 0.3, -0.1), (0, 0.4, -0.1), (0.4, 0.3, -0.1)])]
    return obj(f + 'Tool', (1.6, -3.0), [sprite(M + f + 'Basket', 7), box(1.5, 1.1),
                                         {'type': 'SpriteDrag', 'enabled': False, 'sendHoverEvent': True,
                                          'releaseAutoBack': True, 'backEffect': 'TweenPosition', 'backDuring': 0.3},
                                         {'type': 'SpriteDragHoverListener',
                                          'specifiedTargets': [R('/GameView/Make/Car', 'BoxCollider2D')]}],
               kids, active=False)

pickT = obj('Pick', (0, 0), None,
            [plant(f, 4 if f == 'Pineapple' else 3) for f in ['Strawberry', 'KiwiFruit', 'Blueberry', 'Grape', 'Pineapple']] +
            [basket(f) for f in ['Strawberry', 'KiwiFruit', 'Blueberry', 'Grape']] +
            [obj('Path', (0, 0), children=[obj('p%d' % i, p) for i, p in
                                             enumerate([(-2.4, -3.0), (-1.0, -3.6), (1.0, -3.6), (2.6, -2.6), (5.5, -2.6)])]),
             obj('Scissors', (-7, 0, -0.5), [sk(M + 'Scissors', 12)])], active=False)

carT = obj('Car', (-9, 1.2), [sprite(M + 'Truck', 6), box(4.2, 2.2, True)],
           [obj('HuLan', (0, -0.9, -0.1), [sprite(M + 'Rail', 8)]),
            obj('Baskets', (0, 0.2), children=[obj(str(k), (-1.5 + k, 0.3)) for k in range(4)]),
            obj('LunZi1', (-1.3, -1.1, -0.1), [sprite(M + 'Wheel', 9)]),
            obj('LunZi2', (1.3, -1.1, -0.1), [sprite(M + 'Wheel', 9)]),
            particle('Yan', '#BBBBBB', (-2.3, -0.6))], active=False)

cut_baskets = [obj(f, (-7, -2.6), [sprite(M + f + 'Basket', 7)] + tap(1.5, 1.1),
                   [obj('1', (0, 0.35, -0.1), [sprite(M + f + 'Pile', 8)])]) for f in ['Blueberry', 'Grape', 'Strawberry', 'KiwiFruit']]
cutBerryT = obj('CutBerry', (0, 0), None, cut_baskets + [
    obj('BerryAni', (0, 1.4), [sk(M + 'BerryAni', 6)],
        [obj('On', (1.0, -0.8, -0.2), [sprite(M + 'MachineOff', 9)] + tap(0.8, 0.8))], active=False)], active=False)

def out(order=10):
    return obj('Out', (0, 0.6), None, [obj('Fruit', (0, 0, -0.3), [sprite(M + 'Drop', order)], active=False),
                                        particle('Drop', '#FFFFFF')])

addToBowlT = obj('AddToBowl', (0, 0), None, [
    out(),
    obj('Pipe', (0, 2.4), [sk(M + 'Pipe', 6)], [obj('On', (0.9, 0.2, -0.2), [sprite(M + 'MachineOff', 9)] + tap(0.8, 0.8))],
        active=False)], active=False)

bowl_pieces = [obj(str(k), ((k % 5) * 0.3 - 0.6, 0.15 + (k // 5) * 0.2 - 0.1, -0.1), [sprite(M + 'Drop', 9)], active=False)
               for k in range(1, 11)]
bowlT = obj('Bowl', (-6, -2.6), [sprite('Make2/bowl/BlueberryBowl', 7)] + tap(2.0, 1.2),
            [obj('Mask', (0, 0.35, -0.05), [sprite('Make2/bowl/BlueberryMask', 8)])] + bowl_pieces, active=False)

pic(M + 'PineappleBig', [110, 150], '#F2C230', 'PINE', 'ellipse')
pic(M + 'Leaves', [90, 80], '#3E9B3E', '', 'triangle')
cutPineappleT = obj('CutPineapple', (0, 4.3), None, [
    obj('CutPineappleAni', (0, 0), [sk(M + 'CutPineappleAni', 6)], [
        obj('Fruit', (0, 0.4, -0.2), [sprite(M + 'PineappleBig', 9, enabled=False)] + tap(1.2, 1.5),
            [obj('1', (0, 1.0, -0.05), [sprite(M + 'Leaves', 10, enabled=False)])]),
        obj('Out', (0, -0.6), None, [obj('Fruit', (0, 0, -0.3), [sprite(M + 'Drop', 10)], active=False),
                                     particle('Drop', '#FFE066')]),
        obj('DropZone', (0, 0.4), [box(2.6, 2.4, True)])], active=False),
    obj('Pullleave', (2.4, -3.2), [sk(M + 'Pullleave', 7)], [obj('On', (0, 0, -0.2), tap(1.0, 1.6))], active=False)],
    active=False)

wash_kids = [obj('On', (1.7, 0.7, -0.3), [sprite(M + 'MachineOff', 10)] + tap(0.8, 0.8)),
             obj('HandWash', (0, 0, -0.2), tap(3.0, 1.4))]
for k in range(1, 11):
    kids = [obj('Zang', (0, 0, -0.05), [sprite(M + 'Zang', 10, color=[1, 1, 1, 0])])] if k <= 3 else None
    wash_kids.append(obj(str(k), (-1.2 + ((k - 1) % 5) * 0.6, 0.2 - ((k - 1) // 5) * 0.5, -0.1), [sprite(M + 'Kiwi', 9)], kids,
                         active=False))
wash_kids.append(particle('P', '#BFE8FF'))
peel_kids = [obj('On', (1.2, 0.9, -0.3), [sprite(M + 'MachineOff', 10)] + tap(0.8, 0.8)),
             # the knife's hint starts 1 unit above "On2": the press target reaches up there
             obj('On2', (0, -0.2, -0.3), [dict(box(1.2, 2.6), offset=[0, 0.8]), touch()])] + \
            [obj(str(k), (-6, -0.6, -0.1), [sprite(M + 'Kiwi', 9)]) for k in (1, 2, 3)]
cutKiwiT = obj('CutKiwi', (0, 0), None, [
    obj('KiwiFruitTool', (-7, -2.8), [sprite(M + 'KiwiBasket', 7)] + tap(1.6, 1.1),
        [obj('1', (0, 0.35, -0.1), [sprite(M + 'KiwiFruitPile', 8)])]),
    obj('WashAni', (0, 0.4), [armc(M + 'WashAni', 6)], wash_kids, active=False),
    obj('WaterPipeAni', (1.7, 2.6), [sk(M + 'WaterPipeAni', 7)],
        [obj('On', (0, 0.4, -0.2), tap(1.0, 1.0)), obj('Water', (0, -1.6, -0.1), [sprite('Water', 8)], active=False)],
        active=False),
    obj('PeelAni', (0, 0.6), [armc(M + 'PeelAni', 6)], peel_kids, active=False)], active=False)

fridgeT = fridge('Fridge', [(-1.0, 1.2), (0, 1.2), (1.0, 1.2), (-0.5, -0.8), (0.5, -0.8)],
                 [(-2.6 + 1.3 * i, -3.6) for i in range(5)])
pops = ['Strawberry', 'Blueberry', 'KiwiFruit', 'Grape', 'Pineapple']
iceFruitT = obj('IceFruit', (0, 0), None,
                [obj(str(k), (-7, -3.0, -0.5), [sprite(M + pops[k - 1] + 'Pop', 8)] + tap(0.9, 1.8),
                     [obj('Ice', (0, 0, -0.05), [sprite(M + 'Ice', 9, color=[1, 1, 1, 0])])]) for k in range(1, 6)],
                active=False)

addMachineT = obj('AddMachine', (0, 1.6), [sprite(M + 'Machine', 5)], [
    obj('Fruit', (0, 0.3, -0.1), [sprite('Make2/Add/Strawberry', 7)], scale=[0, 0, 1]),
    obj('Juice', (0, -0.3, -0.05), [sprite('Make2/Add/Strawberryjuce', 6, color=[1, 1, 1, 0])]),
    obj('On', (1.2, -1.1, -0.2), [sprite(M + 'MachineOff', 9), frames([M + 'MachineOff', M + 'MachineOn'])] + tap(0.8, 0.8)),
    extra('banana', '#FFE066', (-0.9, 0.9)), extra('seasalt', '#FFFFFF', (-0.4, 1.0)), extra('honey', '#F5A623', (0.1, 1.0)),
    extra('yogurt', '#FAFAFA', (0.6, 0.9)), extra('coconutjuice', '#F0EDE0', (-0.9, 0.4)),
    extra('cream', '#FFE4F0', (0.9, 0.4)), extra('maplesugar', '#B5651D', (0, 0.7)),
    obj('AddTarget', (0, 0.6)),
    obj('AddPipeAni', (1.9, -0.6), [sk(M + 'AddPipeAni', 7)], [obj('On', (0, 0.2, -0.2), tap(0.8, 0.9))])], active=False)

pic(M + 'LemonKnife', [120, 30], '#DDDDDD', '', 'rect')
addStrawberryT = obj('AddStrawberry', (0, 0), None, [
    bowl_pos(),
    obj('Lemon', (1.6, -2.8, -0.2), [sprite(M + 'Lemon', 8), frames([M + 'Lemon', M + 'LemonCut'])] + tap(1.1, 2.4), active=False),
    obj('KnifeLemon', (1.6, -2.0, -0.3), [sk(M + 'KnifeLemon', 10)], active=False),
    obj('Squeeze', (0, 3.0, -0.2), [sk(M + 'Squeeze', 9)], [obj('On', (0, 0, -0.1), tap(1.2, 1.6))], active=False),
    obj('Banana', (0, -0.8, -0.2), [sprite(M + 'Banana', 8), frames([M + 'Banana', M + 'Banana1', M + 'Banana2', M + 'Banana3']),
                                    box(3.0, 1.3), touch()], active=False),
    # the peeling arrows lie along the banana's middle: the slide that peels it runs over them
    obj('Arrows', (0, -0.8, -0.3), [sk(M + 'Arrows', 10)], active=False),
    obj('BananaCut', (0, -2.6, -0.2), tap(2.6, 0.8),
        [obj(str(k), (-0.7 + 0.7 * (k - 1), 0, -0.05), [sprite(M + 'BananaWhole', 8)]) for k in (1, 2, 3)], active=False),
    obj('KnifeBanana', (-1.8, -2.2, -0.3), [sk(M + 'KnifeLemon', 10)], active=False),
    obj('BananaPlate', (1.8, -3.2, -0.2), [sprite(M + 'Plate', 7)] + tap(2.2, 0.8),
        [obj(str(k), (-0.5 + 0.5 * (k - 1), 0.15, -0.05), [sprite('Make2/BananaCut', 8)]) for k in (1, 2, 3)], active=False)],
    active=False)
addBlueberryT = obj('AddBlueberry', (0, 0), None, [
    bowl_pos(), obj('Squeeze', (0, 3.0, -0.2), [sk(M + 'Squeeze', 9)], [obj('On', (0, 0, -0.1), tap(1.2, 1.6))], active=False),
    shaker('Salt', (2.3, -1.6, -0.2))], active=False)
addKiwiT = obj('AddKiwiFruit', (0, 0), None, [
    bowl_pos(), shaker('Salt', (2.3, -1.6, -0.2)),
    obj('Yogurt', (-2.2, 3.0, -0.2), [sk(M + 'Yogurt', 9, '1stabdvy')], [obj('On', (0, 0, -0.1), tap(1.4, 1.8))], active=False)],
    active=False)
addGrapeT = obj('AddGrape', (0, 0), None, [
    bowl_pos(),
    obj('Coconut', (2.2, 2.8, -0.2), [sprite(M + 'Holder', 7)],
        [obj('Coconut', (0, 0.6, -0.05), [sprite(M + 'Coconut', 8), frames([M + 'Coconut', M + 'CoconutOpen'])] + tap(1.2, 1.2),
             [particle('P', '#FFFFFF')])], active=False),
    obj('Cream', (-2.2, 3.0, -0.2), [sk(M + 'Cream', 9)], [obj('On', (0, 0, -0.1), tap(1.4, 1.8))], active=False)],
    active=False)
addPineappleT = obj('AddPineapple', (0, 0), None, [bowl_pos(), shaker('Salt', (2.3, -1.6, -0.2)),
                                                   shaker('Syrup', (-2.3, -1.6, -0.2))], active=False)

juiceT = obj('Juice', (0, 0), None, [
    obj('JuiceMould', (0, -1.6), [sprite(M + 'Moulds', 5)], active=False),
    obj('RodIce', (-7, -3.0, -0.3), [sprite(M + 'Stick', 6)] + tap(3.0, 2.6),
        # the sticks stand up out of the mould; the unmoulding turns it over, so the pop is drawn upside down
        [obj('Body', (0, -0.6, -0.02), [sprite(M + 'RodIce', 7)], rot=180),
         obj('Mask', (0, -0.6, -0.05), [sprite(M + 'MouldMask', 8)] + tap(3.0, 2.0))], active=False),
    obj('Rod', (0, 2.3), [sprite(M + 'Stick', 6)], active=False),
    obj('JuicePipe', (0, 1.2), [sk(M + 'JuicePipe', 7)],
        [obj('On', (0, 0.3, -0.2), tap(1.0, 1.4))] + [particle('P%d' % i, '#FF99CC', (-2.0 + i, -1.4)) for i in range(5)],
        active=False)])  # active with every part hidden, so that the stick entry can show its stick
fridgeJuiceT = fridge('FridgeJuice', [(0, 0.4)], [(0, -2.8)])
packT = obj('Pack', (0, -0.6), [sprite(M + 'Pack', 3)] + tap(3.4, 2.4), [
    obj('Ice', (0, 0.2, -0.1), [sprite(M + 'PackIce', 6)], [obj('Rod', (0, -1.3, 0.05), [sprite(M + 'Stick', 5)])], active=False),
    obj('Paper1', (0, 0, 0.05), [sprite(M + 'Paper1', 4)]),
    obj('Paper2', (0, 0, -0.2), [sprite(M + 'Paper2', 8)], active=False)], active=False)

makeT = obj('Make', (0, 0), None, [colorT, pickT, carT, cutBerryT, addToBowlT, bowlT, cutPineappleT, cutKiwiT, fridgeT,
                                    iceFruitT, addMachineT, addStrawberryT, addBlueberryT, addKiwiT, addGrapeT, addPineappleT,
                                    juiceT, fridgeJuiceT, packT])

def machine(name, asset, offset_note=None):
    return obj(name, (0, -2, -0.5), [sk(asset, 12)])

# the decoration machines hang from above: their art sits high over their root
def hang(path, h):
    d = json.load(open(os.path.join(RES, path + '.skel.json')))
    for slot, atts in d['skins']['default'].items():
        for a in atts.values(): a['y'] = a.get('y', 0) + h
    write(path + '.skel.json', d)
for nm, h in [('PatternAni', 7), ('StickerAni', 6), ('Box', 6), ('Tape', 6)]: hang(M + nm, h)

decT = obj('Dec', (0, 0), None, [
    obj('IceCream', (-7, -1.0, -0.3), [sprite(M + 'Wrapped', 6), frames([M + 'Wrapped', M + 'Sealed'])] + tap(1.4, 2.6), [
        obj('Pattern', (0, 0.3, -0.05), [{'type': 'SpriteRenderer', 'sortingOrder': 7}]),
        obj('StickerPos', (0, 0.3, -0.1), [box(1.4, 2.0)]),
        obj('Rod', (0, -1.6, 0.05), [sprite(M + 'Stick', 5)])]),
    obj('SealAni', (0, 2.2, -0.5), [sk(M + 'SealAni', 12, '1_standby')],
        [obj('On', (0, 0, -0.1), tap(1.6, 1.6)), particle('P', '#FFFFFF', (0, -0.8))], active=False),
    machine('PatternAni', M + 'PatternAni'), machine('StickerAni', M + 'StickerAni'),
    machine('Box', M + 'Box'), machine('Tape', M + 'Tape'),
    obj('BlackBG', (0, 0, 1), [sprite(M + 'Black', 2)], active=False),
    obj('Package', (0, -2), [sprite(M + 'Box', 6)], active=False),
    obj('Cup', (0, 0), None, [obj('IceCream', (0, 0), [sprite(M + 'Wrapped', 6)])], active=False)], active=False)

iceN = [obj('Ice%d' % k, (-1.6 + 1.6 * (k - 1), 0.8), [sprite(M + 'Wrapped', 3)] + tap(0.9, 1.6),
            [obj('Rod', (0, -1.5, 0.05), [sprite(M + 'Stick', 2)]), obj('1', (0, 0, -0.05), [sprite(M + 'Drop', 4)])],
            active=False) for k in (1, 2, 3)]
sellEatT = obj('SellEat', (0, 0), None, iceN + [
    obj('CoinBox', (2.4, -3.8), [sprite(M + 'UI_coin', 5)] + tap(1.2, 1.2),
        [obj('CoinAni', (0, 0), [sk(M + 'CoinAni', 6)]),
         obj('Coin', (0, 0), None, [obj(str(k), (0, 0), [sprite(M + 'UI_coin', 7)]) for k in (1, 2, 3)], active=False)],
        active=False),
    obj('Plate', (0, -1.4), [sprite(M + 'Plate', 4)]),
    obj('Fruit', (0, -1.6), [box(2.2, 0.8)])], active=False)

transportCarT = obj('TransportCar', (-2.5, 0), None, [
    *[obj('Box%d' % k, (0.7 + 1.8 * (k - 1), -3.4), [sprite('Make1/box1', 6), box(1.2, 1.0, True),
                                                    {'type': 'SpriteDrag', 'enabled': False, 'sendHoverEvent': True,
                                                     'releaseAutoBack': True, 'backEffect': 'TweenPosition', 'backDuring': 0.3},
                                                    {'type': 'SpriteDragHoverListener'}],
          [obj('Tape', (0, 0.2, -0.05), [{'type': 'SpriteRenderer', 'sortingOrder': 7}])]) for k in (1, 2, 3)],
    obj('Car', (12, 0.6), [sprite(M + 'Car', 4)], [
        obj('1', (0.5, 0, -0.1), [sprite('Finale/truck_door', 5), box(2, 2, True), {'type': 'SpriteTouch', 'layerMask': 1, 'enabled': False}]),
        particle('P', '#FFF6A0', (1.8, -0.6)),
        obj('LunZi1', (-0.48, -0.74, -0.1), [sprite('Finale/wheel', 6)]),
        obj('LunZi2', (0.56, -0.74, -0.1), [sprite('Finale/wheel', 6)]),
        particle('Yan', '#BBBBBB', (-1.6, -0.6))]),
    *[obj('CarAni%d' % k, (2.5, 0.6), [sk(M + 'CarAni%d' % k, 8, '1_star')], active=False) for k in (1, 2, 3)],
    obj('On', (2.5, 0.6), tap(1.5, 1.5))], active=False)

gameViewT = obj('GameView', (0, 0), [{'type': 'Level2.GameViewController', 'container': R('/GameView'),
                                       'wave': R('/Wave'), 'iconD': R('/IconD'), 'currentStep': 0}], [
    obj('BackGround', (0, 0, 5), [frames([M + 'bg_%d' % k for k in range(5)]), sprite(M + 'bg_0', -10)],
        [obj('Table', (0, -3.4, -0.1), [sprite(M + 'Table', -5)], active=False),
         obj('EatTable', (0, -3.4, -0.1), [sprite(M + 'Table', -5)], active=False)]),
    makeT, decT,
    obj('Conveyor', (0, -3.9, 0.2), [sk(M + 'Conveyor', 2)], active=False),
    obj('Transport', (0, -3.5, 0.2), [sk(M + 'Transport', 2)], active=False),
    # the guide stands behind the stage: it never hides what the child works on
    obj('Character', (-2.4, -4.2, -1), [sk(M + 'Character', 1)], active=False),
    obj('Package', (0, -1.5), [sprite(M + 'Box', 6)], [
        obj('1', (-0.5, 0.2)), obj('2', (0, 0.2)), obj('3', (0.5, 0.2)),
        obj('PackageClose', (0, 0, -0.1), [sprite('Make1/box1', 8)], active=False),
        obj('PackageMask', (0, -0.3, -0.2), [sprite(M + 'Box', 9)]),
        obj('Tape', (0, 0.3, -0.3), [{'type': 'SpriteRenderer', 'sortingOrder': 10}])], active=False),
    sellEatT,
    obj('NPCAni', (0, 0), None, [obj('NPC%d' % k, (-5, -1.5), [sk(M + 'NPC%d' % k, 2)]) for k in (1, 2, 3)], active=False),
    transportCarT,
    obj('OpenLid', (0, 0), tap(2, 2), active=False)])

pools = [obj('SmallPs', (0, 0), None, [particle('SmallPs%d' % i, c) for i, c in enumerate(['#FFF6A0', '#FFB0E0', '#A0E0FF'])]),
         obj('VitalPs', (0, 0), None, [particle('VitalPs%d' % i, c) for i, c in enumerate(['#FFD700', '#FF80C0'])]),
         obj('PosSmall', (0, 0), None, [particle('PosSmall%d' % i, c) for i, c in enumerate(['#FFFFFF', '#FFE080'])])]
named = ['Tool_Small', 'Tool_Full', 'Tool_Targer', 'Click_P', 'StirSmall', 'StirBig', 'Daizi',
         'StrawberryP', 'PineappleP', 'KiwiFruitP', 'BlueberryP', 'GrapeP', 'Strawberry', 'KiwiFruit', 'Blueberry', 'Grape',
         'Pineapple', 'Fridge', 'HuangJiang', 'BaiJiang', 'Fengye', 'Drop', 'wucai', 'Icepop', 'IceP'] + \
        [f + 'Machine' for f in FRUIT_COL]
def pcol(n):
    for f, c in FRUIT_COL.items():
        if n.startswith(f): return c
    return '#FFF6A0'
particlesT = obj('Particles', (0, 0, -2), None, pools + [particle(n, pcol(n)) for n in named])

# ---- the UI ----
def btn(name, pos, asset, active=True, size=(120, 120)):
    return ui(name, pos, size, [img(asset), {'type': 'UITouchScale'}], active=active)

def group(g, n):
    icons = []
    for k in range(0, n + 1):
        icons.append(ui('%s_%d' % (g, k), (0, 0), (120, 120),
                        [img(M + 'UI_icon_bg'),
                         {'type': 'Toggle', 'group': R('/Canvas/Bottom_Anchor/SecondIcons/' + g, 'ToggleGroup')},
                         {'type': 'ToolIconButton'}],
                        [ui('icon', (0, 0), (100, 100), [img(M + 'icon_%s_%d' % (g, k), False)])]))
    return ui(g, (0, 0), (130 * (n + 1), 130), [{'type': 'HorizontalLayoutGroup', 'spacing': 10}, {'type': 'ToggleGroup',
                                                                                                 'allowSwitchOff': True}], icons)

tools_ui = ui('Tools', (0, 0), (768, 1136), None, [
    ui('ToolTarget', (0, 0), (10, 10)),
    # Stands on the board; each bar fills to the right of its cell, where the colour slides.
    ui('ColorTool', (0, 0), (700, 120), None,
       [ui(str(k), (60, 260 - 130 * (k - 1)), (360, 80),
           [img(M + 'ColorBar%d' % k, False, type='Filled', fillMethod='Horizontal', fillAmount=0)]) for k in range(1, 6)],
       active=False),
    ui('JuiceTool', (0, 0), (600, 200), None,
       [ui(f, (-200 + 100 * i, 0), (70, 160), [img(M + f + 'Pop', False, type='Filled', fillMethod='Vertical', fillAmount=0)])
        for i, f in enumerate(['Strawberry', 'Blueberry', 'KiwiFruit', 'Grape', 'Pineapple'])], active=False),
    ui('PineappleTool', (-250, -330), (120, 160),
       [img(M + 'PineappleBig'), {'type': 'CanvasDrag'},
        {'type': 'CollisionTriggerTool', 'colliders': [R('/GameView/Make/CutPineapple/CutPineappleAni/DropZone', 'BoxCollider2D')]}],
       active=False),
    ui('FangDing', (-200, 490), (70, 70), [img(M + 'FangDing', False)], active=False)])

secondBar = ui('SecondBar', (800, -420), (700, 200), None, [
    ui('Bg', (0, 0), (700, 200), [img(M + 'UI_bar_bg', False)], active=False),
    ui('RodBG', (0, 0), (700, 200), [img(M + 'UI_bar_bg', False)], active=False),
    ui('CloseBtn', (320, 90), (60, 60), [img(M + 'UI_btn_close'), {'type': 'UITouchScale'}]),
    ui('ScrollBar', (0, 0), (700, 160), [img(M + 'UI_bar_bg', False)], [
        ui('Viewport', (0, 0), (700, 160), None, [ui('Content', (0, 0), (700, 160))])])], active=False)

opb = ui('OPBMachine', (0, 420), (300, 40), [img(M + 'UI_bar_bg', False), {'type': 'ProgressIndicator', 'background': R('/Canvas/OPBMachine', 'Image'),
                                                'progress': R('/Canvas/OPBMachine/Fill', 'Image'),
                                                'mark': R('/Canvas/OPBMachine/Mark')}],
         [ui('Fill', (0, 0), (300, 40), [img(M + 'FillColor', False, type='Filled', fillMethod='Horizontal', fillAmount=0)]),
          ui('Mark', (0, 0), (40, 40), [img(M + 'UI_ring', False)])], active=False)

canvasT = {'name': 'Canvas', 'tag': 'Canvas', 'layer': 'UI',
           'rect': {'anchorMin': [0, 0], 'anchorMax': [0, 0], 'sizeDelta': [768, 1136]},
           'components': [{'type': 'Canvas', 'renderMode': 'ScreenSpaceCamera', 'worldCamera': R('/Main Camera', 'Camera'),
                           'planeDistance': 100, 'sortingLayerName': 'UI'},
                          {'type': 'CanvasScaler', 'uiScaleMode': 'ScaleWithScreenSize', 'referenceResolution': [768, 1136],
                           'matchWidthOrHeight': 0.5},
                          {'type': 'GraphicRaycaster'}, {'type': 'Level2.GameUIController'}],
           'children': [
               {'name': 'HomeBtn', 'layer': 'UI',
                'rect': {'anchorMin': [0, 1], 'anchorMax': [0, 1], 'anchoredPosition': [90, -90], 'sizeDelta': [120, 120]},
                'components': [{'type': 'Image', 'sprite': A('Map/btn_home')}, {'type': 'CommUIButtonController'},
                               {'type': 'Button', 'onClick': [{'target': R('/Canvas/HomeBtn', 'CommUIButtonController'),
                                                               'method': 'OnClickHomeButton'}]}]},
               ui('MoreBtnInGame', (-90, -90), (110, 110), [img(M + 'UI_btn_more'), {'type': 'UITouchScale'}], anchor=(1, 1)),
               # raycastTarget off: at the scale 0 the controller gives it, the button would catch every touch
               ui('ShareBtn', (-90, -260), (110, 110), [img(M + 'UI_btn_share', False), {'type': 'UITouchScale'}], anchor=(1, 1)),
               tools_ui,
               ui('CoinUI', (260, 420), (160, 70), [img(M + 'UI_coin', False)],
                  [ui('Count', (20, 0), (100, 60), [{'type': 'Text', 'text': '0', 'fontSize': 40, 'alignment': 'MiddleCenter',
                                                     'raycastTarget': False}]),
                   {'name': 'P', 'components': [ps()]}], active=False),
               ui('Bottom_Anchor', (0, 0), (768, 1136), None, [
                   ui('FirstBar', (0, -600), (600, 120)), secondBar,
                   ui('SecondIcons', (0, -2000), (100, 100), None, [group(g, n) for g, n in ICONS.items()])]),
               ui('EatUI', (0, 0), (10, 10), None, [
                   ui('TapToEat', (0, -300), (200, 100), [img(M + 'UI_btn_next'), frames([M + 'UI_btn_next', M + 'UI_btn_next']),
                                                          {'type': 'Button'}], [ui('Shine', (0, 0), (200, 100), [img(M + 'UI_ring', False)])],
                      active=False)]),
               opb,
               # Next and Before stand above the trays and are drawn after them, so a tray never hides them.
               btn('NextBtn', (290, -230), M + 'UI_btn_next'),
               btn('BeforeBtn', (-290, -230), M + 'UI_btn_before'),
               ui('HandUITip', (0, 0), (100, 100), [img(M + 'UI_hand', False)], active=False),
               ui('HandClickTip', (0, 0), (100, 100), [img(M + 'UI_hand', False)], [
                   ui('Arrows', (0, 0), (60, 60), [img(M + 'UI_arc', False)]), ui('SpriteArrows', (0, 0), (60, 60)),
                   ui('Quan', (0, 0), (120, 120), [img(M + 'UI_ring', False)], active=False)], active=False),
               ui('ArcClickTip', (0, 0), (100, 100), [img(M + 'UI_arc', False)], active=False)]}

atlases = ['Dec2/rod/1/Atlas_rod', 'Dec2/pattern/1/Atlas_pattern', 'Dec2/sticker/1/Atlas_sticker', 'Dec1/box/1/Atlas_box',
           'Dec1/tape/1/Atlas_tape', 'EatDec/plate/1/Atlas_plate']
pageT = obj('Page', None, [{'type': 'Level2.LevelPageManager', 'bgMusic': A('sound/bgm_icepop2'),
                            'preLoadTextures': [{'path': a, 'folder': 'Resources', 'type': 'Sprites', 'cache': True} for a in atlases]}])
snd('sound/bgm_icepop2', 8.0, 262)

scene = {'objects': [
    obj('Main Camera', (0, 0, -10), [{'type': 'Camera', 'orthographic': True, 'orthographicSize': 5.68,
                                        'backgroundColor': [1, 0.95, 0.9, 1]}]),
    canvasT,
    {'name': 'EventSystem', 'components': [{'type': 'EventSystem'}]},
    gameViewT, particlesT,
    obj('Wave', (0, 0, -5), [{'type': 'SpriteRenderer', 'sprite': A('whitemask'), 'sortingOrder': 100,
                               'material': A(M + 'ScreenWave')}]),
    obj('IconD', (-10, 0, 0), [sprite(M + 'IconD', 50)]),
    particle('leveldone', '#FFD700'), particle('tooldone_fullscreen', '#FFF6A0'),
    pageT]}
for o in scene['objects']:
    if o['name'] == 'Main Camera': o['tag'] = 'MainCamera'
HintHand.apply(scene['objects'])
open(os.path.join(ROOT, 'content/scenes/Level3.scene.json'), 'w').write(json.dumps(scene, indent=1))

# the sticker copies
sticker_path = os.path.join(RES, 'Sticker.template.json')
if not os.path.exists(sticker_path) or 'Sticker.template.json' in mine:
    own('Sticker.template.json')
    write('Sticker.template.json', {'objects': [obj('Sticker', (0, 0, -0.3), [
        sprite(M + 'Sticker', 12), box(0.6, 0.6, True),
        {'type': 'SpriteDrag', 'releaseAutoBack': False}, {'type': 'SpriteDragTool'}])]})

# sounds of this recipe that no one has added yet
SOUNDS = ['UI/Click', 'UI/shiny', 'UI/tray_in', 'UI/tray_out', 'common/add_water', 'common/addwater', 'common/basket', 'common/cut', 'common/dec1', 'common/dec2', 'common/draw_color', 'common/drop_leave', 'common/insert', 'common/machine_arm', 'common/machine_cut', 'common/machine_sticker', 'common/paper', 'common/pour_batter', 'common/scissors', 'common/scoop', 'common/slide', 'common/wash_fruit', 'vocal/15', 'vocal/16', 'vocal/17', 'vocal/18', 'vocal/19', 'vocal/21', 'vocal/23', 'vocal/35', 'vocal/36', 'vocal/37', 'vocal/38', 'vocal/39', 'vocal/40', 'vocal/41', 'vocal/42', 'vocal/43', 'vocal/44', 'vocal/45', 'vocal/47', 'vocal/48', 'vocal/49', 'vocal/50', 'vocal/51', 'vocal/52', 'vocal/53', 'vocal/54', 'vocal/55', 'vocal/56', 'vocal/57', 'vocal/58', 'vocal/59', 'vocal/60', 'vocal/61', 'vocal/62', 'vocal/65', 'vocal/67', 'vocal/color_', 'vocal/color_1', 'vocal/color_2', 'vocal/color_3', 'vocal/color_4', 'vocal/color_5', 'vocal/magic_1', 'vocal/wow']
for i, s in enumerate(SOUNDS):
    if s.startswith('UI/') or s == 'vocal/color_': continue  # not this recipe's; the tones keep their places
    snd(s, 1.2 if s.startswith('vocal/') else 0.6, 300 + (i * 37) % 500)
print('wrote', len(written), 'files')
