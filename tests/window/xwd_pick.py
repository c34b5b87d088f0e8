#!/usr/bin/env python3
"""Finds a colour in a window dump (xwd): how many pixels of a region are within
`tol` of it, and their centre.

    xwd_pick.py DUMP RRGGBB TOL [X0 Y0 X1 Y1]

The region is given in fractions of the picture (0 0 1 1 by default, y down).
Prints "COUNT TOTAL CX CY" (CX CY: pixels from the top left; -1 -1 when none).
"""
import struct
import sys


def read_xwd(path):
    data = open(path, "rb").read()
    if len(data) < 100:
        raise ValueError("too short for a window dump")
    fields = struct.unpack(">25I", data[:100])
    (header_size, version, _fmt, depth, width, height, _xoff, byte_order, _unit, _bit_order, _pad,
     bits_per_pixel, bytes_per_line, _vclass, red_mask, green_mask, blue_mask, _bits_rgb, _entries,
     ncolors) = fields[:20]
    if version != 7 or bits_per_pixel not in (24, 32) or depth < 24:
        raise ValueError("unsupported dump (version %d, %d bits a pixel)" % (version, bits_per_pixel))
    offset = header_size + ncolors * 12
    pixels = data[offset:offset + bytes_per_line * height]
    if len(pixels) < bytes_per_line * height:
        raise ValueError("dump is cut short")
    step = bits_per_pixel // 8
    little = byte_order == 0

    def shift(mask):
        s = 0
        while mask and not (mask >> s) & 1:
            s += 1
        return s

    shifts = (shift(red_mask), shift(green_mask), shift(blue_mask))
    masks = (red_mask, green_mask, blue_mask)

    def pixel(x, y):
        i = y * bytes_per_line + x * step
        raw = pixels[i:i + step]
        v = int.from_bytes(raw, "little" if little else "big")
        return tuple((v & m) >> s for m, s in zip(masks, shifts))

    return width, height, pixel


def main(argv):
    if len(argv) not in (4, 8):
        sys.stderr.write(__doc__)
        return 2
    width, height, pixel = read_xwd(argv[1])
    want = tuple(int(argv[2][i:i + 2], 16) for i in (0, 2, 4))
    tol = int(argv[3])
    fx0, fy0, fx1, fy1 = (float(v) for v in argv[4:8]) if len(argv) == 8 else (0, 0, 1, 1)
    x0, y0 = int(fx0 * width), int(fy0 * height)
    x1, y1 = int(fx1 * width), int(fy1 * height)
    count = total = sx = sy = 0
    # Every second pixel each way is plenty for blobs the size of a button.
    for y in range(y0, y1, 2):
        for x in range(x0, x1, 2):
            total += 1
            p = pixel(x, y)
            if all(abs(a - b) <= tol for a, b in zip(p, want)):
                count += 1
                sx += x
                sy += y
    if count:
        print(count, total, sx // count, sy // count)
    else:
        print(0, total, -1, -1)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
