#!/usr/bin/env python3
"""Draws our own simple artwork as RGBA PNGs: the window shell's ribbon and action icons
(32 x 32, Code/Windara/resources/icons/*.png) and the maker's logo that the kernel library
carries for the About dialog (Code/System/resources/Dorvan_Logo.png).

Run from the source root:  /usr/bin/python3 tools/draw-icons.py
The PNGs are committed, so a build needs no Python. Standard library only: shapes are
rasterised with 4 x 4 supersampling, then written with zlib.
"""
import math
import os
import struct
import zlib

SIZE = 32
SAMPLES = 4
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "Code", "Windara", "resources", "icons")
LOGO = os.path.join(ROOT, "Code", "System", "resources", "Dorvan_Logo.png")

BLUE = (38, 99, 170)
LIGHT_BLUE = (120, 170, 225)
GREEN = (46, 139, 87)
RED = (196, 40, 40)
GREY = (90, 90, 90)
PAPER = (250, 250, 245)
AMBER = (222, 160, 40)
BROWN = (150, 90, 40)


class Canvas:
    def __init__(self, width=SIZE, height=SIZE):
        self.width = width
        self.height = height
        self.shapes = []  # (inside(x, y) -> bool, colour, bounding box), painted in order

    def add(self, inside, colour, box=None):
        self.shapes.append((inside, colour, box or (-1e9, -1e9, 1e9, 1e9)))

    def rect(self, x0, y0, x1, y1, colour):
        self.add(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, colour, (x0, y0, x1, y1))

    def circle(self, cx, cy, r, colour, inner=0.0):
        self.add(lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour,
                 (cx - r, cy - r, cx + r, cy + r))

    def polygon(self, points, colour):
        def inside(x, y):
            hit = False
            n = len(points)
            for i in range(n):
                (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
                if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                    hit = not hit
            return hit

        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.add(inside, colour, (min(xs), min(ys), max(xs), max(ys)))

    def line(self, x0, y0, x1, y1, width, colour):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            px, py = x0 + t * dx, y0 + t * dy
            return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2

        half = width / 2
        self.add(inside, colour, (min(x0, x1) - half, min(y0, y1) - half, max(x0, x1) + half, max(y0, y1) + half))

    def polyline(self, points, width, colour):
        for (xa, ya), (xb, yb) in zip(points, points[1:]):
            self.line(xa, ya, xb, yb, width, colour)

    def outline_rect(self, x0, y0, x1, y1, width, fill, edge):
        self.rect(x0, y0, x1, y1, edge)
        self.rect(x0 + width, y0 + width, x1 - width, y1 - width, fill)

    def pixels(self):
        rows = []
        for py in range(self.height):
            row = bytearray()
            for px in range(self.width):
                shapes = [(inside, c) for inside, c, (bx0, by0, bx1, by1) in self.shapes
                          if bx0 <= px + 1 and px <= bx1 and by0 <= py + 1 and py <= by1]
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        x = px + (sx + 0.5) / SAMPLES
                        y = py + (sy + 0.5) / SAMPLES
                        colour = None
                        for inside, c in shapes:
                            if inside(x, y):
                                colour = c
                        if colour is not None:
                            acc[0] += colour[0]
                            acc[1] += colour[1]
                            acc[2] += colour[2]
                            acc[3] += 1
                n = SAMPLES * SAMPLES
                if acc[3]:
                    row += bytes((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]),
                                  round(255 * acc[3] / n)))
                else:
                    row += bytes(4)
            rows.append(bytes(row))
        return rows


def write_png(path, rows, width=SIZE, height=SIZE):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def page(c, fold=True):
    c.polygon([(7, 3), (20, 3), (26, 9), (26, 29), (7, 29)], GREY)
    c.polygon([(8.5, 4.5), (19.5, 4.5), (24.5, 9.5), (24.5, 27.5), (8.5, 27.5)], PAPER)
    if fold:
        c.polygon([(19.5, 4.5), (19.5, 9.5), (24.5, 9.5)], GREY)


def folder(c):
    c.polygon([(3, 8), (12, 8), (14, 11), (29, 11), (29, 27), (3, 27)], BROWN)
    c.polygon([(4.5, 13), (27.5, 13), (27.5, 25.5), (4.5, 25.5)], AMBER)


def disk(c):
    c.polygon([(4, 4), (24, 4), (28, 8), (28, 28), (4, 28)], BLUE)
    c.rect(9, 4, 22, 12, PAPER)
    c.rect(18, 5.5, 20.5, 10.5, BLUE)
    c.rect(8, 17, 24, 28, LIGHT_BLUE)


def arrow(c, x0, y0, x1, y1, colour):
    c.line(x0, y0, x1, y1, 3.5, colour)
    angle = math.atan2(y1 - y0, x1 - x0)
    left = (x1 - 7 * math.cos(angle - 0.6), y1 - 7 * math.sin(angle - 0.6))
    right = (x1 - 7 * math.cos(angle + 0.6), y1 - 7 * math.sin(angle + 0.6))
    c.polygon([(x1 + 1.5 * math.cos(angle), y1 + 1.5 * math.sin(angle)), left, right], colour)


def plus(c, cx, cy, half, colour):
    c.line(cx - half, cy, cx + half, cy, 3.5, colour)
    c.line(cx, cy - half, cx, cy + half, 3.5, colour)


def home(c):
    c.polygon([(16, 3), (30, 16), (26, 16), (26, 29), (6, 29), (6, 16), (2, 16)], BLUE)
    c.rect(13, 19, 19, 29, PAPER)
    c.rect(21, 5, 24, 11, BLUE)


def import_(c):
    c.polygon([(3, 18), (8, 18), (8, 24), (24, 24), (24, 18), (29, 18), (29, 29), (3, 29)], GREY)
    arrow(c, 16, 2, 16, 20, GREEN)


def export(c):
    c.polygon([(3, 18), (8, 18), (8, 24), (24, 24), (24, 18), (29, 18), (29, 29), (3, 29)], GREY)
    arrow(c, 16, 20, 16, 2, BLUE)


def manuals(c):
    c.polygon([(4, 5), (15, 7), (15, 29), (4, 27)], BLUE)
    c.polygon([(28, 5), (17, 7), (17, 29), (28, 27)], BLUE)
    c.polygon([(6, 7.5), (13.5, 9), (13.5, 26), (6, 24.5)], PAPER)
    c.polygon([(26, 7.5), (18.5, 9), (18.5, 26), (26, 24.5)], PAPER)


def settings(c):
    for k in range(8):
        a = k * math.pi / 4
        c.line(16 + 8 * math.cos(a), 16 + 8 * math.sin(a), 16 + 13.5 * math.cos(a), 16 + 13.5 * math.sin(a), 5, GREY)
    c.circle(16, 16, 10, GREY)
    c.circle(16, 16, 4, PAPER)


def new_file(c):
    page(c)
    plus(c, 22, 22, 6, GREEN)


def open_file(c):
    folder(c)
    arrow(c, 16, 24, 16, 6, GREEN)


def save_file(c):
    disk(c)


def save_as_file(c):
    disk(c)
    c.line(14, 29, 29, 14, 4, AMBER)
    c.polygon([(12, 31), (13, 26.5), (16.5, 30)], GREY)


def delete(c):
    c.line(6, 6, 26, 26, 5, RED)
    c.line(26, 6, 6, 26, 5, RED)


def add(c):
    plus(c, 16, 16, 11, GREEN)


def duplicate(c):
    c.outline_rect(3, 3, 20, 22, 1.5, PAPER, GREY)
    c.outline_rect(12, 10, 29, 29, 1.5, PAPER, GREY)
    plus(c, 20.5, 19.5, 4.5, GREEN)


ICONS = {
    "Home": home,
    "Import": import_,
    "Export": export,
    "Manuals": manuals,
    "Settings": settings,
    "NewFile": new_file,
    "OpenFile": open_file,
    "SaveFile": save_file,
    "SaveAsFile": save_as_file,
    "Delete": delete,
    "Add": add,
    "Duplicate": duplicate,
}


def ellipse_points(cx, cy, rx, ry, start, end, steps=24):
    return [(cx + rx * math.cos(start + (end - start) * k / steps), cy + ry * math.sin(start + (end - start) * k / steps))
            for k in range(steps + 1)]


# Stroke letters in a 20 x 28 box whose top-left corner is (x, y).
def letter(c, ch, x, y, width, colour):
    strokes = {
        "D": [[(x, y), (x, y + 28)], [(x, y)] + ellipse_points(x + 6, y + 14, 14, 14, -math.pi / 2, math.pi / 2) +
              [(x, y + 28)]],
        "O": [ellipse_points(x + 10, y + 14, 10, 14, 0, 2 * math.pi, 36)],
        "R": [[(x, y + 28), (x, y)], [(x, y)] + ellipse_points(x + 10, y + 7, 9, 7, -math.pi / 2, math.pi / 2) +
              [(x, y + 14)], [(x + 8, y + 14), (x + 20, y + 28)]],
        "V": [[(x, y), (x + 10, y + 28), (x + 20, y)]],
        "A": [[(x, y + 28), (x + 10, y), (x + 20, y + 28)], [(x + 4, y + 19), (x + 16, y + 19)]],
        "N": [[(x, y + 28), (x, y), (x + 20, y + 28), (x + 20, y)]],
    }
    for stroke in strokes[ch]:
        c.polyline(stroke, width, colour)


def dorvan_logo(c):
    # The mark: a vibration trace in a rounded square.
    c.circle(12, 12, 10, BLUE)
    c.circle(48, 12, 10, BLUE)
    c.circle(12, 48, 10, BLUE)
    c.circle(48, 48, 10, BLUE)
    c.rect(2, 12, 58, 48, BLUE)
    c.rect(12, 2, 48, 58, BLUE)
    trace = [(8 + k * 0.5, 30 - 16 * math.exp(-((k * 0.5 - 22) / 12) ** 2) * math.sin(k * 0.5 * 0.9))
             for k in range(89)]
    c.polyline(trace, 3, PAPER)
    for i, ch in enumerate("DORVAN"):
        letter(c, ch, 76 + i * 28, 16, 3.5, GREY)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, draw in ICONS.items():
        canvas = Canvas()
        draw(canvas)
        write_png(os.path.join(OUT, name + ".png"), canvas.pixels())
        print("wrote", name + ".png")
    os.makedirs(os.path.dirname(LOGO), exist_ok=True)
    canvas = Canvas(248, 60)
    dorvan_logo(canvas)
    write_png(LOGO, canvas.pixels(), canvas.width, canvas.height)
    print("wrote", os.path.basename(LOGO))


if __name__ == "__main__":
    main()
