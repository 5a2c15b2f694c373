#!/usr/bin/env python3
"""Draws the application icon, a statement page under a magnifying glass, as
16 x 16 and 32 x 32 PNG images of 16 colours (4-bit palette, index 0
transparent) into src/app/icons/. Run it again after changing the drawing."""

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


if __name__ == "__main__":
    folder = Path(__file__).resolve().parent.parent / "src" / "app" / "icons"
    folder.mkdir(parents=True, exist_ok=True)
    write_png(folder / "ofx-analyzer-gui-32.png", draw32())
    write_png(folder / "ofx-analyzer-gui-16.png", draw16())
