#!/usr/bin/env python3
"""Draws the Quor program's own artwork: its window icon and splash image, and its two Windows
icon files.

Run from anywhere:  /usr/bin/python3 tools/draw-quor-artwork.py
Writes
  Code/Quor/resources/quor.png        32 x 32 RGBA, the window icon
  Code/Quor/resources/dorvanlogo.png  386 x 241 RGBA, the splash image
  Code/Quor/resources/Info.ico        48 and 32 pixels, each at 8 and 32 bits per pixel
  Code/Quor/resources/Quor.ico        48 pixels at 32 bits per pixel
The files are committed, so a build needs no Python. Shapes are rasterised with numpy at
4 x 4 supersampling; PNG and ICO files are written with struct and zlib.
"""
import math
import os
import struct
import zlib

import numpy as np

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
QUOR = os.path.join(ROOT, "Code", "Quor", "resources")
SAMPLES = 4

BLUE = (28, 72, 140)
LIGHT_BLUE = (110, 160, 220)
ORANGE = (230, 140, 30)
PAPER = (248, 248, 243)
GREY = (120, 120, 120)
WHITE = (255, 255, 255)


class Canvas:
    """RGBA canvas at SAMPLES x SAMPLES supersampling; shapes are painted opaque in order."""

    def __init__(self, width, height, background=None):
        self.width, self.height = width, height
        self.rgba = np.zeros((height * SAMPLES, width * SAMPLES, 4))
        if background is not None:
            self.rgba[:, :] = (*background, 255)
        ys = (np.arange(height * SAMPLES) + 0.5) / SAMPLES
        xs = (np.arange(width * SAMPLES) + 0.5) / SAMPLES
        self.x, self.y = np.meshgrid(xs, ys)

    def paint(self, mask, colour, alpha=255):
        self.rgba[mask] = (*colour, alpha)

    def rect(self, x0, y0, x1, y1, colour, radius=0.0):
        x, y = self.x, self.y
        inside = (x >= x0) & (x <= x1) & (y >= y0) & (y <= y1)
        if radius > 0:
            cx = np.clip(x, x0 + radius, x1 - radius)
            cy = np.clip(y, y0 + radius, y1 - radius)
            inside &= (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
        self.paint(inside, colour)

    def circle(self, cx, cy, r, colour, inner=0.0):
        d2 = (self.x - cx) ** 2 + (self.y - cy) ** 2
        self.paint((d2 <= r * r) & (d2 >= inner * inner), colour)

    def polyline(self, points, width, colour):
        """A stroke of round-capped segments through the points."""
        mask = np.zeros(self.x.shape, dtype=bool)
        half = width / 2.0
        for (xa, ya), (xb, yb) in zip(points, points[1:]):
            x0, x1 = min(xa, xb) - half, max(xa, xb) + half
            y0, y1 = min(ya, yb) - half, max(ya, yb) + half
            r0, r1 = max(int(y0 * SAMPLES), 0), min(int(math.ceil(y1 * SAMPLES)) + 1, self.x.shape[0])
            c0, c1 = max(int(x0 * SAMPLES), 0), min(int(math.ceil(x1 * SAMPLES)) + 1, self.x.shape[1])
            if r0 >= r1 or c0 >= c1:
                continue
            x = self.x[r0:r1, c0:c1]
            y = self.y[r0:r1, c0:c1]
            dx, dy = xb - xa, yb - ya
            length2 = dx * dx + dy * dy
            if length2 == 0:
                t = np.zeros(x.shape)
            else:
                t = np.clip(((x - xa) * dx + (y - ya) * dy) / length2, 0.0, 1.0)
            px, py = xa + t * dx, ya + t * dy
            mask[r0:r1, c0:c1] |= (x - px) ** 2 + (y - py) ** 2 <= half * half
        self.paint(mask, colour)

    def pixels(self):
        """Averages the samples of each pixel: an 8-bit RGBA array of height x width x 4."""
        h, w = self.height, self.width
        blocks = self.rgba.reshape(h, SAMPLES, w, SAMPLES, 4)
        alpha = blocks[..., 3].mean(axis=(1, 3))
        weighted = (blocks[..., :3] * blocks[..., 3:4]).sum(axis=(1, 3))
        weights = blocks[..., 3].sum(axis=(1, 3))[..., None]
        rgb = np.where(weights > 0, weighted / np.maximum(weights, 1e-9), 0)
        out = np.concatenate([rgb, alpha[..., None]], axis=2)
        return np.clip(np.rint(out), 0, 255).astype(np.uint8)


def arc(cx, cy, rx, ry, start, end, steps=40):
    """Points of an elliptic arc; angles in degrees, 0 to the right, 90 downwards."""
    return [(cx + rx * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + ry * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


# A small stroke alphabet on a box of width 0.8 and height 1 (y downwards): each letter is a
# list of polylines.
def letter(ch):
    if ch == "Q":
        return [arc(0.4, 0.5, 0.4, 0.5, 0, 360, 60), [(0.5, 0.72), (0.85, 1.05)]]
    if ch == "O":
        return [arc(0.4, 0.5, 0.4, 0.5, 0, 360, 60)]
    if ch == "U":
        return [[(0, 0)] + arc(0.4, 0.6, 0.4, 0.4, 180, 0, 30)[::-1][::-1] + [(0.8, 0)]]
    if ch == "R":
        return [[(0, 1), (0, 0), (0.45, 0)] + arc(0.45, 0.25, 0.3, 0.25, -90, 90, 20) + [(0, 0.5)],
                [(0.35, 0.5), (0.8, 1)]]
    if ch == "D":
        return [[(0, 0), (0, 1), (0.35, 1)] + arc(0.35, 0.5, 0.45, 0.5, 90, -90, 30) + [(0, 0)]]
    if ch == "V":
        return [[(0, 0), (0.4, 1), (0.8, 0)]]
    if ch == "A":
        return [[(0, 1), (0.4, 0), (0.8, 1)], [(0.17, 0.6), (0.63, 0.6)]]
    if ch == "N":
        return [[(0, 1), (0, 0), (0.8, 1), (0.8, 0)]]
    raise ValueError(ch)


def text(canvas, word, x, y, height, width, colour, spacing=0.35):
    for ch in word:
        for line in letter(ch):
            canvas.polyline([(x + px * height, y + py * height) for px, py in line], width, colour)
        x += (0.8 + spacing) * height


def wave(canvas, x0, x1, cy, amplitude, periods, width, colour, decay=0.0):
    points = []
    steps = 240
    for i in range(steps + 1):
        t = i / steps
        envelope = math.exp(-decay * t)
        points.append((x0 + (x1 - x0) * t, cy - amplitude * envelope * math.sin(2 * math.pi * periods * t)))
    canvas.polyline(points, width, colour)


def icon(size):
    c = Canvas(size, size)
    s = size / 32.0
    c.rect(1 * s, 1 * s, 31 * s, 31 * s, BLUE, radius=6 * s)
    wave(c, 5 * s, 27 * s, 16 * s, 8 * s, 2.0, 2.6 * s, WHITE, decay=1.2)
    c.circle(25.5 * s, 7 * s, 2.4 * s, ORANGE)
    return c.pixels()


def splash():
    c = Canvas(386, 241, PAPER)
    c.rect(0, 0, 386, 6, BLUE)
    c.rect(0, 235, 386, 241, BLUE)
    text(c, "QUOR", 40, 36, 62, 9, BLUE)
    wave(c, 40, 346, 150, 26, 5.0, 4, ORANGE, decay=1.6)
    wave(c, 40, 346, 150, 14, 9.0, 2, LIGHT_BLUE, decay=0.8)
    text(c, "DORVAN", 248, 196, 18, 2.6, GREY, spacing=0.3)
    return c.pixels()


def png(pixels):
    height, width, _ = pixels.shape
    raw = b"".join(b"\x00" + pixels[row].tobytes() for row in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def palette_256():
    """A 6 x 6 x 6 colour cube and 40 greys."""
    colours = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    colours += [(round(255 * i / 41),) * 3 for i in range(1, 41)]
    return np.array(colours, dtype=np.int32)


def dib(pixels, bits):
    """One icon image: a BITMAPINFOHEADER, the colour rows bottom-up and the AND mask."""
    height, width, _ = pixels.shape
    opaque = pixels[..., 3] >= 128
    rows = []
    if bits == 32:
        bgra = pixels[..., [2, 1, 0, 3]]
        rows = [bgra[y].tobytes() for y in range(height - 1, -1, -1)]
        colour_table = b""
    else:
        palette = palette_256()
        rgb = pixels[..., :3].astype(np.int32)
        distance = ((rgb[:, :, None, :] - palette[None, None, :, :]) ** 2).sum(axis=3)
        index = distance.argmin(axis=2).astype(np.uint8)
        index[~opaque] = 0
        stride = (width + 3) // 4 * 4
        rows = [index[y].tobytes() + b"\x00" * (stride - width) for y in range(height - 1, -1, -1)]
        colour_table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    mask_stride = ((width + 31) // 32) * 4
    mask_rows = []
    for y in range(height - 1, -1, -1):
        bitsrow = np.packbits(~opaque[y]).tobytes()
        mask_rows.append(bitsrow + b"\x00" * (mask_stride - len(bitsrow)))
    image = b"".join(rows) + b"".join(mask_rows)
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, bits, 0, len(image), 0, 0,
                         256 if bits == 8 else 0, 0)
    return header + colour_table + image


def ico(images):
    """images: (pixels, bits) pairs."""
    blobs = [dib(p, bits) for p, bits in images]
    offset = 6 + 16 * len(images)
    out = struct.pack("<HHH", 0, 1, len(images))
    for (pixels, bits), blob in zip(images, blobs):
        height, width, _ = pixels.shape
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bits, len(blob), offset)
        offset += len(blob)
    return out + b"".join(blobs)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    print("wrote", os.path.relpath(path, ROOT), len(data), "bytes")


def main():
    icon32, icon48 = icon(32), icon(48)
    write(os.path.join(QUOR, "quor.png"), png(icon32))
    write(os.path.join(QUOR, "dorvanlogo.png"), png(splash()))
    write(os.path.join(QUOR, "Info.ico"), ico([(icon48, 8), (icon32, 8), (icon48, 32), (icon32, 32)]))
    write(os.path.join(QUOR, "Quor.ico"), ico([(icon48, 32)]))


if __name__ == "__main__":
    main()
