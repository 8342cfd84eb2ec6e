#!/usr/bin/env python3
"""Draws the modelling service's element-type icons as RGBA PNGs into
Code/Corvane/resources/ElementTypesIcons/: Segment and Force (16 x 16), Group (48 x 48) and
Node (300 x 300). Shapes are drawn on a 32-unit grid and scaled to each icon's size.

Run from the source root:  /usr/bin/python3 tools/draw-corvane-icons.py
The PNGs are committed, so a build needs no Python. Uses the rasteriser of draw-icons.py.
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("draw_icons", os.path.join(HERE, "draw-icons.py"))
draw_icons = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(draw_icons)

OUT = os.path.join(HERE, "..", "Code", "Corvane", "resources", "ElementTypesIcons")
UNITS = 32.0

BONE = (232, 222, 196)
BONE_EDGE = (120, 104, 80)
BLUE = draw_icons.BLUE
LIGHT_BLUE = draw_icons.LIGHT_BLUE
GREEN = draw_icons.GREEN
RED = draw_icons.RED
AMBER = draw_icons.AMBER
GREY = draw_icons.GREY


class ScaledCanvas(draw_icons.Canvas):
    """A canvas of `size` pixels on which shapes are given in 32 units."""

    def __init__(self, size):
        super().__init__(size, size)
        self.scale = size / UNITS

    def rect(self, x0, y0, x1, y1, colour):
        s = self.scale
        super().rect(x0 * s, y0 * s, x1 * s, y1 * s, colour)

    def circle(self, cx, cy, r, colour, inner=0.0):
        s = self.scale
        super().circle(cx * s, cy * s, r * s, colour, inner * s)

    def polygon(self, points, colour):
        s = self.scale
        super().polygon([(x * s, y * s) for x, y in points], colour)

    def line(self, x0, y0, x1, y1, width, colour):
        s = self.scale
        super().line(x0 * s, y0 * s, x1 * s, y1 * s, width * s, colour)


def segment(c):
    # A limb bone: a shaft between two rounded ends.
    c.line(9, 23, 23, 9, 9, BONE_EDGE)
    for cx, cy in ((6, 22), (10, 26), (22, 6), (26, 10)):
        c.circle(cx, cy, 5, BONE_EDGE)
    c.line(9, 23, 23, 9, 6, BONE)
    for cx, cy in ((6, 22), (10, 26), (22, 6), (26, 10)):
        c.circle(cx, cy, 3.5, BONE)


def group(c):
    # Three elements held together.
    c.outline_rect(2, 4, 18, 20, 2, LIGHT_BLUE, BLUE)
    c.outline_rect(14, 12, 30, 28, 2, LIGHT_BLUE, BLUE)
    c.circle(22, 9, 6, GREEN)
    c.circle(22, 9, 3.5, (150, 210, 170))


def node(c):
    # A point of attachment: a ring with its axes.
    c.circle(16, 16, 13, BLUE, inner=10)
    c.line(16, 1, 16, 31, 2, GREY)
    c.line(1, 16, 31, 16, 2, GREY)
    c.circle(16, 16, 5, AMBER)


def force(c):
    # An arrow pushing on a point.
    c.line(4, 28, 20, 12, 4, RED)
    c.polygon([(27, 5), (13, 9), (23, 19)], RED)
    c.circle(5, 27, 3.5, GREY)


ICONS = {"Segment": (segment, 16), "Group": (group, 48), "Node": (node, 300), "Force": (force, 16)}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (draw, size) in ICONS.items():
        canvas = ScaledCanvas(size)
        draw(canvas)
        draw_icons.write_png(os.path.join(OUT, name + ".png"), canvas.pixels(), size, size)
        print("wrote", name + ".png")


if __name__ == "__main__":
    main()
