#!/usr/bin/env python3
"""Draws the application icon, a statement page under a magnifying glass, as
16 x 16 and 32 x 32 PNG images of 16 colours (4-bit palette, index 0
transparent), and, from one drawing in shapes, the scalable SVG and its
48, 64, 128 and 256 pixel PNG images (RGBA, each pixel the mean of 4 x 4
samples), into src/app/icons/. Run it again after changing the drawing."""

import struct
import zlib
from pathlib import Path

# The classic 16-colour palette; index 0 doubles as the transparent colour.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
CLEAR, DARK_GREEN, NAVY, SILVER, GREY = 0, 2, 4, 7, 8
YELLOW, BLUE, CYAN, WHITE = 11, 12, 14, 15
OUTLINE = NAVY  # black is index 0, which is the transparent colour


def blank(size):
    return [[CLEAR] * size for _ in range(size)]


def fill(image, left, top, right, bottom, colour):
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            image[y][x] = colour


def frame(image, left, top, right, bottom, colour):
    for x in range(left, right + 1):
        image[top][x] = image[bottom][x] = colour
    for y in range(top, bottom + 1):
        image[y][left] = image[y][right] = colour


def disc(image, cx, cy, radius, colour, ring=None):
    for y in range(len(image)):
        for x in range(len(image)):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if d <= radius + 0.3:
                image[y][x] = ring if ring is not None and d > radius - 1.2 else colour


def line(image, x0, y0, x1, y1, colour, width=1):
    steps = max(abs(x1 - x0), abs(y1 - y0))
    for i in range(steps + 1):
        x = x0 + (x1 - x0) * i // steps
        y = y0 + (y1 - y0) * i // steps
        for w in range(width):
            image[y][min(x + w, len(image) - 1)] = colour


def page(image, left, top, right, bottom, fold, rows):
    """A white sheet with a folded top-right corner and lines of figures."""
    fill(image, left, top, right, bottom, WHITE)
    frame(image, left, top, right, bottom, OUTLINE)
    for i in range(fold + 1):  # cut the corner off, then draw the fold
        for x in range(right - fold + i + 1, right + 1):
            image[top + i][x] = CLEAR
        image[top + i][right - fold + i] = OUTLINE
    fill(image, right - fold, top + 1, right - fold, top + fold, GREY)
    fill(image, right - fold, top + fold, right - 1, top + fold, GREY)
    for y, (start, end, colour) in rows:
        fill(image, start, y, end, y, colour)


def draw32():
    image = blank(32)
    rows = [(6 + 3 * i, (6, 9 + (i * 5) % 9, NAVY if i % 3 else DARK_GREEN)) for i in range(7)]
    page(image, 3, 1, 22, 28, 5, rows)
    line(image, 22, 22, 29, 29, GREY, 3)     # handle
    line(image, 23, 22, 29, 28, SILVER, 1)
    disc(image, 17, 17, 7, CYAN, OUTLINE)    # lens with its rim
    fill(image, 13, 14, 15, 15, WHITE)       # glint
    fill(image, 14, 18, 20, 18, BLUE)        # a figure seen through the lens
    fill(image, 14, 20, 18, 20, BLUE)
    image[13][19] = YELLOW
    return image


def draw16():
    image = blank(16)
    rows = [(4 + 2 * i, (3, 5 + (i * 3) % 5, NAVY if i % 3 else DARK_GREEN)) for i in range(5)]
    page(image, 1, 0, 11, 14, 3, rows)
    line(image, 11, 11, 14, 14, GREY, 2)
    disc(image, 8, 8, 3.6, CYAN, OUTLINE)
    image[7][7] = WHITE
    fill(image, 7, 9, 9, 9, BLUE)
    return image


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def write_png(path, image):
    size = len(image)
    raw = b""
    for row in image:
        packed = bytes((row[x] << 4) | row[x + 1] for x in range(0, size, 2))
        raw += b"\0" + packed
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 4, 3, 0, 0, 0))
    png += chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
    png += chunk(b"tRNS", b"\0")
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    path.write_bytes(png)


# The large icon in shapes on a 256 x 256 canvas, drawn in order: what the
# SVG holds and what the PNG images are sampled from.
NAVY_RGB, WHITE_RGB, GREY_RGB = (0, 0, 128), (255, 255, 255), (150, 150, 150)
GREEN_RGB, LENS_RGB, SILVER_RGB = (0, 128, 0), (170, 230, 240), (200, 200, 200)
PAGE = [(40, 16), (168, 16), (204, 52), (204, 236), (40, 236)]
FOLD = [(168, 16), (168, 52), (204, 52)]
SHAPES = [
    ("polygon", PAGE, WHITE_RGB),
    ("outline", PAGE, NAVY_RGB, 8),
    ("polygon", FOLD, GREY_RGB),
    ("outline", FOLD, NAVY_RGB, 6),
] + [
    ("polygon", [(64, y), (x, y), (x, y + 10), (64, y + 10)], NAVY_RGB if i % 3 else GREEN_RGB)
    for i, (y, x) in enumerate((64 + 22 * i, 100 + (i * 37) % 70) for i in range(8))
] + [
    ("capsule", (182, 182, 236, 236), GREY_RGB, 24),
    ("capsule", (186, 182, 234, 230), SILVER_RGB, 8),
    ("circle", (150, 150, 52), LENS_RGB),
    ("ring", (150, 150, 52), NAVY_RGB, 10),
    ("circle", (128, 126, 10), WHITE_RGB),
]


def hex_colour(rgb):
    return "#%02x%02x%02x" % rgb


def svg():
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">']
    for shape in SHAPES:
        kind, geometry, colour = shape[:3]
        if kind in ("polygon", "outline"):
            points = " ".join("%d,%d" % point for point in geometry)
            paint = ('fill="%s"' % hex_colour(colour) if kind == "polygon" else
                     'fill="none" stroke="%s" stroke-width="%d" stroke-linejoin="round"' % (hex_colour(colour), shape[3]))
            parts.append('  <polygon points="%s" %s/>' % (points, paint))
        elif kind == "capsule":
            x0, y0, x1, y1 = geometry
            parts.append('  <line x1="%d" y1="%d" x2="%d" y2="%d" stroke="%s" stroke-width="%d" stroke-linecap="round"/>'
                         % (x0, y0, x1, y1, hex_colour(colour), shape[3]))
        elif kind == "circle":
            parts.append('  <circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (*geometry, hex_colour(colour)))
        elif kind == "ring":
            parts.append('  <circle cx="%d" cy="%d" r="%d" fill="none" stroke="%s" stroke-width="%d"/>'
                         % (*geometry, hex_colour(colour), shape[3]))
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def segment_distance(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / float(dx * dx + dy * dy)))
    return ((px - x0 - t * dx) ** 2 + (py - y0 - t * dy) ** 2) ** 0.5


def inside_polygon(px, py, points):
    inside = False
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        if (y0 > py) != (y1 > py) and px < x0 + (py - y0) * (x1 - x0) / float(y1 - y0):
            inside = not inside
    return inside


def covers(shape, px, py):
    kind, geometry = shape[0], shape[1]
    if kind == "polygon":
        return inside_polygon(px, py, geometry)
    if kind == "outline":
        return any(segment_distance(px, py, *a, *b) <= shape[3] / 2.0
                   for a, b in zip(geometry, geometry[1:] + geometry[:1]))
    if kind == "capsule":
        return segment_distance(px, py, *geometry) <= shape[3] / 2.0
    cx, cy, r = geometry
    d = ((px - cx) ** 2 + (py - cy) ** 2) ** 0.5
    return d <= r if kind == "circle" else abs(d - r) <= shape[3] / 2.0


def render(size, samples=4):
    scale = 256.0 / size
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            totals = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    px = (x + (sx + 0.5) / samples) * scale
                    py = (y + (sy + 0.5) / samples) * scale
                    colour = None
                    for shape in SHAPES:
                        if covers(shape, px, py):
                            colour = shape[2]
                    if colour is not None:
                        totals[0] += colour[0]
                        totals[1] += colour[1]
                        totals[2] += colour[2]
                        totals[3] += 1
            n = totals[3]
            row += bytes((totals[0] // n, totals[1] // n, totals[2] // n) if n else (0, 0, 0))
            row.append(255 * n // (samples * samples))
        rows.append(bytes(row))
    return rows


def write_rgba_png(path, rows):
    size = len(rows)
    raw = b"".join(b"\0" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    path.write_bytes(png)


LARGE_SIZES = (48, 64, 128, 256)

if __name__ == "__main__":
    folder = Path(__file__).resolve().parent.parent / "src" / "app" / "icons"
    folder.mkdir(parents=True, exist_ok=True)
    write_png(folder / "ofx-analyzer-gui-32.png", draw32())
    write_png(folder / "ofx-analyzer-gui-16.png", draw16())
    (folder / "ofx-analyzer-gui.svg").write_text(svg())
    for size in LARGE_SIZES:
        write_rgba_png(folder / ("ofx-analyzer-gui-%d.png" % size), render(size))
