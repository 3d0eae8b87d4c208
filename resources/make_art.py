#!/usr/bin/env python3
"""Draws Orlanvey's own pictures: the start-up notice, the program icon (beside
the program, and in the desktop's icon theme sizes plus a scalable SVG), the
hand pointer (a Windows .CUR file) and the sample folders' picture.

The files it writes are committed; run it again only to change the artwork.
Pure Python (zlib and struct), so it needs nothing beyond the interpreter."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(path, width, height, pixel):
    """Writes an RGBA PNG whose pixel(x, y) returns (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


# Folder-and-zipper mark used by the icon and the notice.
def mark(x, y, size):
    u, v = x / size, y / size
    body = (0.12 < u < 0.88 and 0.28 < v < 0.86)
    tab = (0.12 < u < 0.45 and 0.18 < v < 0.30)
    if not (body or tab):
        return None
    zip_band = abs(u - 0.5) < 0.06 and v > 0.30
    if zip_band:
        tooth = int(v * size / max(1, size // 16)) % 2 == 0
        return (70, 70, 80, 255) if tooth else (200, 200, 210, 255)
    shade = mix((255, 196, 64), (230, 140, 30), v)
    return shade + (255,)


def icon(x, y, size=64):
    m = mark(x, y, size)
    return m if m else (0, 0, 0, 0)


# Sizes the desktop's icon theme (hicolor) gets as pictures; the SVG covers the rest.
THEME_SIZES = (48, 64, 128, 256)


def icon_svg(path, size=64):
    """The icon's mark as an SVG: the same folder, tab and zipper as icon()."""
    def rect(x0, y0, x1, y1, fill):
        return '<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>' % (
            x0 * size, y0 * size, (x1 - x0) * size, (y1 - y0) * size, fill)
    tooth = size // 16
    band_top, band_bottom = 0.30 * size, 0.86 * size
    teeth = []
    y = (int(band_top) // tooth) * tooth
    while y < band_bottom:
        if (y // tooth) % 2 == 0:
            top, bottom = max(y, band_top), min(y + tooth, band_bottom)
            teeth.append('<rect x="%g" y="%g" width="%g" height="%g" fill="#464650"/>' % (
                0.44 * size, top, 0.12 * size, bottom - top))
        y += tooth
    parts = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (size, size, size, size),
        '<title>Orlanvey</title>',
        '<defs><linearGradient id="shade" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="%d">' % size,
        '<stop offset="0" stop-color="#ffc440"/><stop offset="1" stop-color="#e68c1e"/></linearGradient></defs>',
        rect(0.12, 0.18, 0.45, 0.30, "url(#shade)"),
        rect(0.12, 0.28, 0.88, 0.86, "url(#shade)"),
        rect(0.44, 0.30, 0.56, 0.86, "#c8c8d2"),
    ] + teeth + ['</svg>', '']
    with open(path, "w") as f:
        f.write("\n".join(parts))


def theme_icons(root):
    """The icon in the hicolor theme's folders, one picture per size."""
    for size in THEME_SIZES:
        folder = os.path.join(root, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        png(os.path.join(folder, "orlanvey.png"), size, size, lambda x, y, s=size: icon(x, y, s))
    folder = os.path.join(root, "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    icon_svg(os.path.join(folder, "orlanvey.svg"))


def windows_icon(path):
    """The icon of orlanvey.exe: a Windows .ICO holding PNG pictures, from the
    small sizes of the taskbar and title bar to Explorer's largest."""
    pictures = []
    for size in (16, 24, 32, 48, 64, 128, 256):
        scratch = path + ".part"
        png(scratch, size, size, lambda x, y, s=size: icon(x, y, s))
        with open(scratch, "rb") as f:
            pictures.append((size, f.read()))
        os.remove(scratch)
    offset = 6 + 16 * len(pictures)
    data = struct.pack("<HHH", 0, 1, len(pictures))
    for size, picture in pictures:
        # A width or height of 0 means 256.
        data += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(picture), offset)
        offset += len(picture)
    with open(path, "wb") as f:
        f.write(data + b"".join(picture for _, picture in pictures))


def splash(x, y, w=360, h=200):
    sky = mix((40, 80, 160), (120, 180, 235), y / h) + (255,)
    size = 120
    ox, oy = 24, 40
    if ox <= x < ox + size and oy <= y < oy + size:
        m = mark(x - ox, y - oy, size)
        if m:
            return m
    # Three archive boxes on the right, one per sample.
    for i in range(3):
        bx, by = 180 + i * 56, 70 + (i % 2) * 20
        if bx <= x < bx + 44 and by <= y < by + 60:
            edge = x in (bx, bx + 43) or y in (by, by + 59)
            return (30, 30, 40, 255) if edge else mix((250, 250, 250), (210, 215, 225), (y - by) / 60) + (255,)
    return sky


def sample_picture(x, y, w=96, h=64):
    r = int(128 + 127 * math.sin(x / 9.0))
    g = int(128 + 127 * math.sin(y / 7.0))
    b = int(128 + 127 * math.sin((x + y) / 13.0))
    return (r, g, b, 255)


def hand_cursor(path):
    """A 32x32 hand pointer as a .CUR file (ICO layout, hot spot at the finger)."""
    size = 32
    shape = [
        "......##........",
        ".....#..#.......",
        ".....#..#.......",
        ".....#..#.......",
        ".....#..###.....",
        ".....#..#..##...",
        "..##.#..#..#.#..",
        ".#..##..#..#..#.",
        ".#...#........#.",
        "..#...........#.",
        "..#...........#.",
        "...#.........#..",
        "...#.........#..",
        "....#.......#...",
        "....#########...",
        "................",
    ]
    pixels = []  # bottom-up BGRA, doubled to 32x32
    for y in range(size - 1, -1, -1):
        row = shape[y // 2]
        for x in range(size):
            c = row[x // 2]
            if c == "#":
                pixels.append(b"\x00\x00\x00\xff")
            elif inside(shape, x // 2, y // 2):
                pixels.append(b"\xff\xff\xff\xff")
            else:
                pixels.append(b"\x00\x00\x00\x00")
    xor = b"".join(pixels)
    and_mask = b"\x00" * (size * size // 8)
    bmp = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0) + xor + and_mask
    hot_x, hot_y = 13, 0
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, hot_x, hot_y, len(bmp), 6 + 16)
    with open(path, "wb") as f:
        f.write(header + entry + bmp)


def inside(shape, x, y):
    row = shape[y]
    return "#" in row[:x] and "#" in row[x + 1:] and row[x] != "#"


if __name__ == "__main__":
    os.makedirs(os.path.join(HERE, "Splash"), exist_ok=True)
    png(os.path.join(HERE, "Splash", "orlanvey.png"), 360, 200, splash)
    png(os.path.join(HERE, "orlanvey.png"), 64, 64, icon)
    theme_icons(os.path.join(HERE, "icons", "hicolor"))
    hand_cursor(os.path.join(HERE, "HAND-M.CUR"))
    windows_icon(os.path.join(HERE, "orlanvey.ico"))
    samples = os.path.join(HERE, "..", "samples")
    png(os.path.join(samples, "1", "Pictures", "waves.png"), 96, 64, sample_picture)
