#!/usr/bin/env python3
"""Writes every SVG sprite of the game into content/art/.

Standard library only. Output is byte-identical on every run: no clocks, no
unordered containers, numbers rounded to one decimal. Only SVG features that
the small rasteriser inside SDL2_image understands are used: path, rect,
circle, ellipse, polygon, line, groups with transforms, opacity and gradients
(no text, use, clip paths, masks or filters).

Usage: python3 tools/art/make_art.py [output-folder]
"""

import math
import os
import random
import re
import sys
import xml.etree.ElementTree as ET

# --- palette -----------------------------------------------------------------
# Tintable sprites: white and light greys multiply into the side's colour,
# the outline and details stay dark under any tint.
OUT = "#1b1f2a"      # outline
DET = "#2c3344"      # dark details: doors, windows, eyes
W = "#ffffff"        # tintable body
L1 = "#e4e7ee"       # tintable light shade
L2 = "#c3c9d5"       # tintable deeper shade

SKIN = "#ffd3a8"
SKIN_SH = "#f0ae7c"
NAIL = "#ffeede"
SLEEVE = "#3f8fe0"

RED = "#e8413c"
RED_SH = "#b82a2a"
CREAM = "#fff6e6"
GOLD = "#ffc93c"
GOLD_LT = "#ffe27a"
GOLD_SH = "#d98d14"
GOLD_DK = "#b86e0c"
ORANGE = "#ff9a1f"
GREEN = "#5ccd3f"
GREEN_SH = "#379a27"
BLUE = "#44a4f0"
BLUE_SH = "#2a70c2"
GREY = "#b5bac4"
GREY_SH = "#858b97"
PURPLE = "#8d5bd8"
PURPLE_SH = "#6540a8"
RAY_IN = "#fff4a8"
RAY_OUT = "#ffd640"

PANEL = "#fff4dc"
PANEL_IN = "#f5e3bf"
PANEL_EDGE = "#e0c898"
HEADER = "#f0a23a"
HEADER_SH = "#c9782a"

SEA = "#a6d8ea"
SEA_LT = "#c6e8f3"
SAND = "#f0e2b2"
LAND = "#c2e3a0"
LAND_DK = "#a5d186"
LAND_LT = "#d2ecb6"

SKY = "#8fd6ff"
SKY_LT = "#d5f3ff"
HILL = "#78cc4e"
HILL_DK = "#58ad36"
PLAYER = "#3d8ee8"
PLAYER_LT = "#9cc8f6"
ENEMY = "#e8483f"
ENEMY_LT = "#f6a19b"


# --- formatting and element helpers -----------------------------------------

def n(v):
    """Fixed number format: at most one decimal, no trailing zeros, no -0."""
    v = round(float(v), 1)
    if v == int(v):
        return str(int(v))
    return f"{v:.1f}"


def attrs(kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        name = k.rstrip("_").replace("_", "-")
        if isinstance(v, (int, float)):
            v = n(v)
        out.append(f'{name}="{v}"')
    return (" " + " ".join(out)) if out else ""


def el(tag, **kw):
    return f"<{tag}{attrs(kw)}/>"


def g(children, **kw):
    return f"<g{attrs(kw)}>" + "".join(children) + "</g>"


def outlined(children, width, **kw):
    """Group whose shapes share the dark outline."""
    return g(children, stroke=OUT, stroke_width=width, stroke_linejoin="round",
             stroke_linecap="round", **kw)


class P:
    """Small path builder with absolute commands."""

    def __init__(self):
        self.p = []

    def _c(self, cmd, *vals):
        self.p.append(cmd + " ".join(n(v) for v in vals))
        return self

    def M(self, x, y):
        return self._c("M", x, y)

    def L(self, x, y):
        return self._c("L", x, y)

    def Q(self, x1, y1, x, y):
        return self._c("Q", x1, y1, x, y)

    def C(self, x1, y1, x2, y2, x, y):
        return self._c("C", x1, y1, x2, y2, x, y)

    def A(self, rx, ry, large, sweep, x, y):
        self.p.append(f"A{n(rx)} {n(ry)} 0 {large} {sweep} {n(x)} {n(y)}")
        return self

    def Z(self):
        self.p.append("Z")
        return self

    def pts(self, points, close=True):
        for i, (x, y) in enumerate(points):
            (self.M if i == 0 else self.L)(x, y)
        return self.Z() if close else self

    def __str__(self):
        return "".join(self.p)


def path(d, **kw):
    return el("path", d=str(d), **kw)


def rect(x, y, w, h, r=0, **kw):
    return el("rect", x=x, y=y, width=w, height=h, rx=r or None, **kw)


def circle(cx, cy, r, **kw):
    return el("circle", cx=cx, cy=cy, r=r, **kw)


def ellipse(cx, cy, rx, ry, **kw):
    return el("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, **kw)


def poly(points, **kw):
    return el("polygon", points=" ".join(f"{n(x)},{n(y)}" for x, y in points), **kw)


def line(x1, y1, x2, y2, **kw):
    return el("line", x1=x1, y1=y1, x2=x2, y2=y2, **kw)


def polyline(points, **kw):
    return el("polyline", points=" ".join(f"{n(x)},{n(y)}" for x, y in points),
              fill="none", **kw)


def arch(x0, x1, top, bottom, **kw):
    """Door or window: a rectangle with a round top, bottom on the ground."""
    r = (x1 - x0) / 2
    d = P().M(x0, bottom).L(x0, top + r).A(r, r, 0, 1, x1, top + r).L(x1, bottom).Z()
    return path(d, **kw)


def crenel_points(x0, x1, top, bottom, mh, count):
    """Wall outline with `count` merlons of height mh above `top`."""
    w = (x1 - x0) / (2 * count - 1)
    pts = [(x0, bottom), (x0, top - mh)]
    for i in range(2 * count - 1):
        xa, xb = x0 + i * w, x0 + (i + 1) * w
        y = top - mh if i % 2 == 0 else top
        pts += [(xa, y), (xb, y)]
    pts += [(x1, top - mh), (x1, bottom)]
    # drop repeated corners so files stay short
    out = []
    for p in pts:
        if not out or out[-1] != p:
            out.append(p)
    return out


def star_points(cx, cy, ro, ri, count=5, rot=-90):
    pts = []
    for i in range(count * 2):
        a = math.radians(rot + i * 180 / count)
        r = ro if i % 2 == 0 else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# Opponent side k's emblem, the cue that is not colour: drawn dark on its
# keep's shield and on its soldiers' shields, so two sides tinted alike, or
# seen by a player who cannot tell their tints apart, still differ in shape.
EMBLEMS = ("circle", "triangle", "square", "diamond", "star", "cross")


def side_emblem(kind, cx, cy, r, **kw):
    if kind == "circle":
        return circle(cx, cy, r * 0.8, **kw)
    if kind == "triangle":
        return poly([(cx, cy - r), (cx + r * 0.95, cy + r * 0.75), (cx - r * 0.95, cy + r * 0.75)], **kw)
    if kind == "square":
        return rect(cx - r * 0.72, cy - r * 0.72, r * 1.44, r * 1.44, **kw)
    if kind == "diamond":
        return poly([(cx, cy - r), (cx + r * 0.8, cy), (cx, cy + r), (cx - r * 0.8, cy)], **kw)
    if kind == "star":
        return poly(star_points(cx, cy + r * 0.08, r * 1.05, r * 0.45), **kw)
    t = r * 0.34
    return poly([(cx - t, cy - r), (cx + t, cy - r), (cx + t, cy - t), (cx + r, cy - t), (cx + r, cy + t),
                 (cx + t, cy + t), (cx + t, cy + r), (cx - t, cy + r), (cx - t, cy + t), (cx - r, cy + t),
                 (cx - r, cy - t), (cx - t, cy - t)], **kw)


def shadow(cx, cy, rx, ry):
    return ellipse(cx, cy, rx, ry, fill=OUT, opacity=0.18)


def flag(x, y0, y1, w=30, fill=W):
    """Pole from y0 down to y1 with a pennant at the top."""
    return (line(x, y1, x, y0, stroke_width=5) +
            poly([(x + 2, y0 + 1), (x + w, y0 + 9), (x + 2, y0 + 18)], fill=fill))


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">' + "".join(body) + "</svg>\n")


# --- area icons (256x256, tintable, ground line at y=218) -------------------

SW = 7  # outline width for 256 px sprites


def area_tower():
    return [shadow(128, 218, 64, 10), outlined([
        poly([(92, 218), (164, 218), (159, 100), (97, 100)], fill=W),
        poly([(144, 214), (159, 214), (155, 106), (142, 106)], fill=L2, stroke="none"),
        poly(crenel_points(80, 176, 80, 106, 16, 4), fill=L1),
        rect(123, 126, 10, 24, 5, fill=DET, stroke="none"),
        arch(114, 142, 180, 218, fill=DET),
        flag(128, 30, 64),
    ], SW)]


def area_castle():
    shapes = [poly(crenel_points(100, 156, 74, 140, 14, 3), fill=L1),
             poly(crenel_points(72, 184, 130, 218, 14, 5), fill=W)]
    for cx in (62, 194):
        shapes += [rect(cx - 24, 98, 48, 120, fill=W),
                  poly([(cx - 29, 100), (cx + 29, 100), (cx, 46)], fill=L1),
                  rect(cx - 4, 128, 8, 22, 4, fill=DET, stroke="none"),
                  flag(cx, 22, 46, 24)]
    shapes += [arch(108, 148, 162, 218, fill=DET),
              line(121, 184, 121, 218, stroke=L2, stroke_width=4),
              line(135, 184, 135, 218, stroke=L2, stroke_width=4)]
    return [shadow(128, 218, 100, 10), outlined(shapes, SW)]


def area_windmill():
    hub = (128, 98)
    sails = []
    lattice = P()
    for deg in (45, 135, 225, 315):
        a = math.radians(deg)
        u = (math.cos(a), math.sin(a))
        v = (-u[1], u[0])

        def p(r, o):
            return (hub[0] + r * u[0] + o * v[0], hub[1] + r * u[1] + o * v[1])
        sails.append(poly([p(24, 3), p(96, 3), p(96, 25), p(24, 25)], fill=W))
        for r in (48, 72):
            lattice.M(*p(r, 3)).L(*p(r, 25))
        lattice.M(*p(24, 14)).L(*p(96, 14))
        sails.append(line(*hub, *p(100, 0), stroke_width=6))
    return [shadow(128, 218, 64, 10), outlined([
        poly([(94, 218), (162, 218), (150, 104), (106, 104)], fill=W),
        poly([(139, 214), (157, 214), (146, 110), (133, 110)], fill=L2, stroke="none"),
        path(P().M(100, 110).Q(100, 66, 128, 64).Q(156, 66, 156, 110).Z(), fill=L1),
        arch(116, 140, 192, 218, fill=DET),
        circle(128, 150, 8, fill=DET, stroke="none"),
        *sails,
        path(lattice, fill="none", stroke_width=3),
        circle(*hub, 10, fill=L1),
    ], SW)]


def area_lighthouse():
    def x_at(y, left):
        k = (200 - y) * 8 / 108
        return 104 + k if left else 152 - k
    tower = [(104, 200), (152, 200), (144, 92), (112, 92)]
    stripes = P()
    for y0, y1 in ((114, 134), (156, 176)):
        stripes.pts([(x_at(y1, True), y1), (x_at(y1, False), y1),
                     (x_at(y0, False), y0), (x_at(y0, True), y0)])
    beam = P()
    beam.pts([(112, 62), (34, 40), (34, 94), (112, 76)])
    beam.pts([(144, 62), (222, 40), (222, 94), (144, 76)])
    return [shadow(128, 218, 78, 8),
            path(beam, fill=W, opacity=0.5),
            outlined([
                path(P().M(54, 218).C(58, 198, 82, 190, 102, 198).C(118, 186, 150, 186, 160, 198)
                     .C(180, 192, 202, 202, 202, 218).Z(), fill=L2),
                poly(tower, fill=W, stroke="none"),
                path(stripes, fill=L2, stroke="none"),
                poly(tower, fill="none"),
                arch(120, 136, 180, 200, fill=DET),
                rect(112, 54, 32, 28, fill=W),
                line(128, 56, 128, 80, stroke_width=4),
                rect(98, 82, 60, 12, 3, fill=L1),
                path(P().M(108, 54).Q(108, 30, 128, 30).Q(148, 30, 148, 54).Z(), fill=L1),
                line(128, 30, 128, 20, stroke_width=5),
                circle(128, 17, 4, fill=L1),
            ], SW)]


def area_tents():
    shapes = []
    for cx in (70, 186):
        shapes += [poly([(cx - 38, 218), (cx + 38, 218), (cx, 148)], fill=L1),
                  poly([(cx - 9, 218), (cx + 9, 218), (cx, 188)], fill=DET),
                  line(cx, 148, cx, 136, stroke_width=5)]
    shapes += [poly([(76, 218), (180, 218), (128, 104)], fill=W),
              poly([(130, 118), (172, 214), (130, 214)], fill=L2, stroke="none"),
              poly([(110, 218), (146, 218), (128, 168)], fill=DET),
              flag(128, 66, 104)]
    return [shadow(128, 218, 104, 10), outlined(shapes, SW)]


def pagoda_roof(cx, y, hw, h):
    return path(P().M(cx - hw, y - 10).Q(cx - hw + 12, y, cx - hw + 28, y).L(cx + hw - 28, y)
                .Q(cx + hw - 12, y, cx + hw, y - 10).Q(cx + hw * 0.6, y - h * 0.35, cx + hw * 0.38, y - h)
                .L(cx - hw * 0.38, y - h).Q(cx - hw * 0.6, y - h * 0.35, cx - hw, y - 10).Z(), fill=L1)


def area_pagoda():
    return [shadow(128, 218, 80, 10), outlined([
        line(128, 94, 128, 50, stroke_width=6),
        circle(128, 46, 6, fill=L1),
        rect(112, 104, 32, 36, fill=W),
        rect(106, 140, 44, 36, fill=W),
        rect(98, 176, 60, 42, fill=W),
        rect(122, 146, 12, 18, fill=DET, stroke="none"),
        arch(116, 140, 190, 218, fill=DET),
        pagoda_roof(128, 112, 46, 22),
        pagoda_roof(128, 148, 58, 24),
        pagoda_roof(128, 184, 72, 26),
    ], SW)]


def area_dome():
    shapes = []
    for cx in (50, 206):
        shapes += [rect(cx - 10, 104, 20, 114, fill=W),
                  poly([(cx - 14, 106), (cx + 14, 106), (cx, 70)], fill=L1),
                  rect(cx - 14, 130, 28, 8, fill=L1)]
    shapes += [rect(62, 150, 132, 68, fill=W),
              rect(86, 128, 84, 22, fill=L1),
              path(P().M(84, 130).A(44, 50, 0, 1, 172, 130).Z(), fill=W),
              path(P().M(157, 96).Q(168, 110, 166, 126).L(150, 126).Q(152, 108, 146, 90), fill=L2,
                   stroke="none"),
              path(P().M(84, 130).A(44, 50, 0, 1, 172, 130), fill="none"),
              rect(120, 66, 16, 16, fill=L1),
              poly([(122, 66), (134, 66), (128, 44)], fill=W),
              arch(80, 96, 168, 198, fill=DET, stroke="none"),
              arch(160, 176, 168, 198, fill=DET, stroke="none"),
              arch(114, 142, 172, 218, fill=DET),
              rect(56, 206, 144, 12, fill=L2)]
    return [shadow(128, 218, 100, 10), outlined(shapes, SW)]


def area_keep():
    shapes = [rect(80, 92, 96, 126, fill=W),
             poly([(160, 100), (172, 100), (172, 214), (160, 214)], fill=L2, stroke="none"),
             poly(crenel_points(70, 186, 80, 100, 14, 5), fill=L1)]
    for cx in (70, 186):
        shapes += [path(P().M(cx - 12, 72).L(cx + 12, 72).L(cx + 12, 106).Q(cx, 124, cx - 12, 106).Z(),
                       fill=W),
                  poly([(cx - 17, 74), (cx + 17, 74), (cx, 30)], fill=L1)]
    shapes += [path(P().M(112, 100).L(144, 100).L(144, 152).L(128, 142).L(112, 152).Z(), fill=W),
              poly([(128, 112), (136, 122), (128, 132), (120, 122)], fill=DET, stroke="none"),
              rect(92, 118, 10, 22, 5, fill=DET, stroke="none"),
              rect(154, 118, 10, 22, 5, fill=DET, stroke="none"),
              arch(114, 142, 170, 218, fill=DET),
              rect(74, 204, 108, 14, fill=L2)]
    return [shadow(128, 218, 84, 10), outlined(shapes, SW)]


def area_village():
    shapes = []
    for x0, x1, wall, peak in ((34, 96, 164, 122), (160, 222, 168, 128)):
        shapes += [rect(x0, wall, x1 - x0, 218 - wall, fill=W),
                  poly([(x0 - 8, wall + 4), (x1 + 8, wall + 4), ((x0 + x1) / 2, peak)], fill=L1),
                  rect((x0 + x1) / 2 - 8, wall + 16, 16, 16, 2, fill=DET, stroke="none")]
    shapes += [rect(146, 94, 14, 36, fill=L1),
              rect(92, 140, 72, 78, fill=W),
              poly([(82, 144), (174, 144), (128, 84)], fill=L1),
              circle(128, 120, 8, fill=DET, stroke="none"),
              rect(118, 182, 20, 36, 3, fill=DET),
              rect(100, 160, 12, 14, 2, fill=DET, stroke="none"),
              rect(144, 160, 12, 14, 2, fill=DET, stroke="none")]
    return [shadow(128, 218, 104, 10), outlined(shapes, SW)]


def area_citadel():
    shapes = [rect(106, 72, 44, 98, fill=W),
             poly([(100, 74), (156, 74), (128, 30)], fill=L1),
             flag(128, 8, 30, 26),
             rect(123, 96, 10, 22, 5, fill=DET, stroke="none")]
    for cx in (82, 174):
        shapes += [rect(cx - 14, 112, 28, 58, fill=W),
                  poly([(cx - 20, 114), (cx + 20, 114), (cx, 74)], fill=L1)]
    shapes += [poly(crenel_points(40, 216, 162, 218, 12, 7), fill=W)]
    for x0 in (20, 202):
        shapes += [poly(crenel_points(x0, x0 + 34, 140, 218, 12, 2), fill=L1)]
    shapes += [arch(112, 144, 184, 218, fill=DET),
              rect(34, 168, 6, 16, 3, fill=DET, stroke="none"),
              rect(216, 168, 6, 16, 3, fill=DET, stroke="none")]
    return [shadow(128, 218, 110, 10), outlined(shapes, SW)]


# Each opponent side has its own keep: the flag and the roof tell the sides
# apart when two of them are tinted alike on a small screen.
ENEMY_FLAGS = (
    [(130, 13), (168, 13), (156, 24), (168, 35), (130, 35)],   # swallowtail
    [(130, 13), (170, 24), (130, 35)],                          # pennant
    [(130, 13), (166, 13), (166, 35), (130, 35)],               # banner
)


def area_enemy(variant=0):
    w = 20
    seams = P()
    pts = [(30, 218)]
    x = 30
    for top in (150, 142, 150, 140, 146, 140, 150, 142, 150):
        pts += [(x, top + 12), (x + w / 2, top), (x + w, top + 12)]
        if x > 30:
            seams.M(x, top + 12).L(x, 218)
        x += w + 2
    pts.append((x - 2, 218))
    if variant // len(ENEMY_FLAGS) == 0:
        roof = [poly([(84, 88), (98, 78), (128, 40), (158, 78), (172, 88)], fill=L1),
                poly([(84, 88), (74, 70), (98, 80)], fill=W),
                poly([(172, 88), (182, 70), (158, 80)], fill=W)]
        mast = 40
    else:
        # a crenellated top instead of the spire
        roof = [poly(crenel_points(84, 172, 58, 88, 12, 5), fill=L1)]
        mast = 58
    emblem = ([circle(146, 24, 5, fill=DET, stroke="none")] if variant % len(ENEMY_FLAGS) == 2 else [])
    return [shadow(128, 218, 106, 10), outlined([
        line(104, 218, 110, 120, stroke_width=8),
        line(152, 218, 146, 120, stroke_width=8),
        path(P().M(106, 170).L(150, 140).M(150, 170).L(106, 140), fill="none", stroke_width=5),
        rect(94, 84, 68, 40, fill=W),
        side_emblem(EMBLEMS[variant], 128, 104, 12, fill=DET, stroke="none"),
        *roof,
        line(128, mast, 128, 12, stroke_width=5),
        poly(ENEMY_FLAGS[variant % len(ENEMY_FLAGS)], fill=W),
        *emblem,
        poly(pts, fill=W),
        path(seams, fill="none", stroke_width=4),
        line(30, 184, x - 2, 184, stroke=L2, stroke_width=6),
        path(P().M(110, 218).L(110, 192).L(146, 192).L(146, 218).Z(), fill=DET),
        # the side's shield over the gate
        circle(128, 164, 30, fill=W),
        side_emblem(EMBLEMS[variant], 128, 164, 19, fill=DET, stroke="none"),
    ], SW)]


def area_neutral():
    return [shadow(128, 218, 92, 10), outlined([
        rect(138, 180, 46, 38, fill=L1),
        path(P().M(130, 184).Q(132, 146, 161, 142).Q(190, 146, 192, 184).Z(), fill=W),
        rect(154, 196, 14, 22, 2, fill=DET),
        rect(60, 170, 58, 48, fill=L1),
        path(P().M(50, 176).Q(52, 128, 89, 124).Q(126, 128, 128, 176).Z(), fill=W),
        rect(80, 190, 18, 28, 2, fill=DET),
        path(P().M(196, 218).L(196, 192).M(212, 218).L(212, 192).M(228, 218).L(228, 192)
             .M(192, 200).L(232, 200), fill="none", stroke_width=5),
        path(P().M(28, 218).L(28, 194).M(42, 218).L(42, 194).M(24, 204).L(46, 204),
             fill="none", stroke_width=5),
    ], SW)]


AREAS = [area_tower, area_castle, area_windmill, area_lighthouse, area_tents,
         area_pagoda, area_dome, area_keep, area_village, area_citadel]


# --- soldier icons (128x128, tintable) ---------------------------------------

SS = 6  # outline width for 128 px sprites


def body(top=68):
    return path(P().M(36, 110).C(36, 82, 46, top, 64, top).C(82, top, 92, 82, 92, 110)
                .Q(64, 118, 36, 110).Z(), fill=W)


def feet():
    return [ellipse(50, 112, 11, 7, fill=DET), ellipse(78, 112, 11, 7, fill=DET)]


def eyes(y, dx=8, ry=5):
    return [ellipse(64 - dx, y, 3.5, ry, fill=DET, stroke="none"),
            ellipse(64 + dx, y, 3.5, ry, fill=DET, stroke="none")]


def figure(behind, head, front=()):
    return [shadow(64, 116, 36, 7),
            outlined([*behind, *feet(), body(), *head, *front], SS)]


def soldier_helmet():
    return figure([], [circle(64, 50, 24, fill=W),
                       path(P().M(36, 48).A(28, 28, 0, 1, 92, 48).Z(), fill=L2),
                       rect(30, 42, 68, 11, 5, fill=L1), *eyes(62)])


def soldier_shield():
    return figure([], [circle(64, 46, 24, fill=W), *eyes(48)],
                  [path(P().M(26, 66).L(80, 66).L(80, 88).Q(80, 112, 53, 124).Q(26, 112, 26, 88).Z(),
                        fill=L1),
                   path(P().M(53, 72).L(53, 114).M(34, 86).L(72, 86), fill="none", stroke=L2,
                        stroke_width=7),
                   circle(53, 86, 7, fill=W)])


def soldier_spear():
    return figure([line(102, 118, 102, 26, stroke_width=12),
                   line(102, 118, 102, 26, stroke=L1, stroke_width=5)],
                  [circle(60, 46, 24, fill=W), rect(36, 34, 48, 9, 4, fill=L2), *eyes(52, 7)],
                  [poly([(102, 4), (113, 24), (102, 32), (91, 24)], fill=W),
                   circle(100, 86, 9, fill=W)])


def soldier_archer():
    return figure([], [path(P().M(36, 62).Q(34, 26, 64, 12).Q(94, 26, 92, 62).Z(), fill=L2),
                       ellipse(64, 52, 18, 17, fill=W), *eyes(52, 7, 4.5)],
                  [path(P().M(30, 28).Q(-2, 76, 30, 122), fill="none", stroke_width=7),
                   line(30, 28, 30, 122, stroke_width=2),
                   line(26, 76, 60, 76, stroke_width=4),
                   poly([(22, 76), (30, 70), (30, 82)], fill=OUT),
                   circle(60, 84, 8, fill=W)])


def soldier_knight():
    return figure([], [path(P().M(64, 24).Q(72, 2, 100, 8).Q(86, 14, 76, 26).Z(), fill=W),
                       rect(40, 22, 48, 50, 16, fill=L1),
                       rect(46, 40, 36, 8, 3, fill=DET, stroke="none"),
                       rect(61, 46, 6, 14, 2, fill=DET, stroke="none")],
                  [path(P().M(64, 80).L(64, 106).M(52, 90).L(76, 90), fill="none", stroke=L2,
                        stroke_width=6)])


def soldier_viking():
    return figure([], [path(P().M(40, 40).Q(12, 36, 16, 6).Q(26, 28, 48, 30).Z(), fill=W),
                       path(P().M(88, 40).Q(116, 36, 112, 6).Q(102, 28, 80, 30).Z(), fill=W),
                       circle(64, 50, 24, fill=W),
                       path(P().M(38, 44).A(26, 26, 0, 1, 90, 44).Z(), fill=L1),
                       rect(36, 38, 56, 9, 4, fill=L2),
                       path(P().M(42, 60).Q(42, 90, 64, 94).Q(86, 90, 86, 60).Q(64, 70, 42, 60).Z(),
                            fill=L1),
                       *eyes(54, 8, 4)])


def soldier_samurai():
    return figure([], [circle(64, 54, 22, fill=W), *eyes(62),
                       path(P().M(8, 50).L(64, 12).L(120, 50).Q(64, 40, 8, 50).Z(), fill=L1),
                       path(P().M(64, 14).L(64, 44).M(64, 14).L(36, 44).M(64, 14).L(92, 44),
                            fill="none", stroke=L2, stroke_width=3)],
                  [path(P().M(50, 76).L(64, 94).L(78, 76), fill="none", stroke_width=5)])


def soldier_robot():
    return [shadow(64, 116, 36, 7), outlined([
        rect(40, 104, 18, 12, 3, fill=DET),
        rect(70, 104, 18, 12, 3, fill=DET),
        rect(26, 74, 12, 26, 5, fill=L1),
        rect(90, 74, 12, 26, 5, fill=L1),
        rect(36, 66, 56, 42, 8, fill=W),
        rect(52, 78, 24, 14, 3, fill=L2),
        line(64, 24, 64, 10, stroke_width=5),
        circle(64, 8, 5, fill=W),
        rect(34, 22, 60, 44, 10, fill=L1),
        rect(42, 34, 44, 18, 7, fill=DET),
        circle(54, 43, 4, fill=W, stroke="none"),
        circle(74, 43, 4, fill=W, stroke="none"),
    ], SS)]


def soldier_blob():
    return [shadow(64, 116, 44, 8), outlined([
        path(P().M(18, 106).C(14, 70, 40, 22, 64, 22).C(88, 22, 114, 70, 110, 106)
             .Q(64, 118, 18, 106).Z(), fill=W),
        path(P().M(24, 100).Q(64, 110, 104, 100), fill="none", stroke=L2, stroke_width=6),
        ellipse(50, 70, 7, 10, fill=DET, stroke="none"),
        ellipse(78, 70, 7, 10, fill=DET, stroke="none"),
        circle(52, 66, 2.5, fill=W, stroke="none"),
        circle(80, 66, 2.5, fill=W, stroke="none"),
        path(P().M(56, 88).Q(64, 94, 72, 88), fill="none", stroke_width=4),
        ellipse(40, 46, 5, 9, fill=L1, stroke="none"),
    ], SS)]


def soldier_star():
    return [shadow(64, 116, 40, 7), outlined([
        poly(star_points(64, 66, 58, 28), fill=W, stroke_width=8),
        poly(star_points(64, 66, 40, 19), fill="none", stroke=L2, stroke_width=4),
        *eyes(64, 8, 5),
        path(P().M(56, 80).Q(64, 86, 72, 80), fill="none", stroke_width=4),
    ], SS)]


def soldier_side(variant):
    """Opponent side k's soldier: a spiked helmet and a round shield that
    carries the side's emblem, the figure its area hands to its waves."""
    return figure([line(104, 118, 104, 30, stroke_width=10),
                   poly([(104, 14), (112, 32), (96, 32)], fill=W)],
                  [circle(64, 42, 22, fill=W),
                   path(P().M(40, 40).A(24, 24, 0, 1, 88, 40).Z(), fill=L2),
                   poly([(58, 18), (64, 4), (70, 18)], fill=L2),
                   *eyes(46, 8, 4)],
                  [circle(60, 86, 31, fill=W),
                   circle(60, 86, 24, fill="none", stroke=L2, stroke_width=4),
                   side_emblem(EMBLEMS[variant], 60, 86, 17, fill=DET, stroke="none")])


SOLDIERS = [soldier_helmet, soldier_shield, soldier_spear, soldier_archer, soldier_knight,
            soldier_viking, soldier_samurai, soldier_robot, soldier_blob, soldier_star]


# --- stroke glyphs for titles (unit grid: height 10) -------------------------

GLYPHS = {
    "M": (8, "M0 10L0 0L4 6L8 0L8 10"),
    "A": (7.4, "M0 10L3.7 0L7.4 10M1.5 6.2L5.9 6.2"),
    "R": (6.2, "M0 10L0 0L3.4 0C6.6 0 6.6 5.2 3.4 5.2L0 5.2M3 5.2L6.2 10"),
    "C": (6.6, "M6.6 1.9C5.2 -0.6 0 -0.7 0 5C0 10.7 5.2 10.6 6.6 8.1"),
    "H": (6.2, "M0 0L0 10M6.2 0L6.2 10M0 5L6.2 5"),
    "L": (5.2, "M0 0L0 10L5.2 10"),
    "N": (6.4, "M0 10L0 0L6.4 10L6.4 0"),
    "D": (6.6, "M0 0L0 10L2.4 10C8.8 10 8.8 0 2.4 0Z"),
    "S": (6.2, "M6 1.6C4.6 -0.6 0.2 -0.5 0.2 2.6C0.2 5.3 6.2 4.6 6.2 7.4C6.2 10.6 1.5 10.6 0 8.4"),
    "X": (6.2, "M0 0L6.2 10M6.2 0L0 10"),
}
GAP = 2.9


def word_width(word):
    return sum(GLYPHS[c][0] for c in word) + GAP * (len(word) - 1)


def word_path(word, x, y, s):
    """Letters of `word` mapped to pixels: left edge x, top y, scale s."""
    out = []
    for c in word:
        w, d = GLYPHS[c]
        for cmd, nums in re.findall(r"([MLCZ])([^MLCZ]*)", d):
            vals = [float(v) for v in re.findall(r"-?[0-9.]+", nums)]
            out.append(cmd + " ".join(n(x + v * s) if k % 2 == 0 else n(y + v * s)
                                      for k, v in enumerate(vals)))
        x += (w + GAP) * s
    return "".join(out)


def title(word, cx, top, s, fill, outline=6, depth=6):
    """A word of thick stroked letters with a dark rim and a drop shadow."""
    x = cx - word_width(word) * s / 2
    d = word_path(word, x, top, s)
    sw = 2.5 * s
    common = dict(fill="none", stroke_linecap="round", stroke_linejoin="round")
    return [g([path(d)], transform=f"translate(0 {depth})", stroke=OUT,
              stroke_width=sw + 2 * outline, **common),
            g([path(d)], stroke=OUT, stroke_width=sw + 2 * outline, **common),
            g([path(d)], stroke=fill, stroke_width=sw, **common)]


# --- UI and effects -----------------------------------------------------------

def ui_finger():
    # Drawn pointing up, then turned to point down: the hand then stays above
    # the area it points at, clear of the area's count below it.
    return [g([outlined([
        rect(104, 204, 92, 44, 10, fill=SLEEVE),
        rect(104, 204, 92, 14, fill=W),
        rect(84, 104, 112, 108, 36, fill=SKIN),
        rect(122, 94, 26, 44, 13, fill=SKIN),
        rect(146, 100, 26, 42, 13, fill=SKIN),
        rect(170, 108, 24, 40, 12, fill=SKIN),
        path(P().M(168, 200).Q(190, 186, 190, 160), fill="none", stroke=SKIN_SH, stroke_width=8),
        rect(84, 14, 38, 140, 19, fill=SKIN),
        rect(93, 24, 20, 24, 8, fill=NAIL, stroke="none"),
        path(P().M(62, 150).Q(60, 132, 80, 134).L(128, 150).Q(142, 158, 132, 174).L(80, 172)
             .Q(62, 168, 62, 150).Z(), fill=SKIN),
    ], 6)], transform="rotate(180 128 128)")]


def ui_ring():
    ticks = P()
    for a in range(0, 360, 90):
        r = math.radians(a)
        ticks.M(128 + 108 * math.cos(r), 128 + 108 * math.sin(r))
        ticks.L(128 + 124 * math.cos(r), 128 + 124 * math.sin(r))
    return [circle(128, 128, 98, fill="none", stroke=OUT, stroke_width=28),
            circle(128, 128, 98, fill="none", stroke=RED, stroke_width=18),
            circle(128, 128, 92, fill="none", stroke=W, stroke_width=3, opacity=0.5),
            path(ticks, fill="none", stroke=OUT, stroke_width=16, stroke_linecap="round"),
            path(ticks, fill="none", stroke=RED, stroke_width=7, stroke_linecap="round")]


def ui_full_marker():
    return [outlined([rect(6, 34, 116, 60, 20, fill=ORANGE),
                      rect(16, 42, 96, 16, 8, fill=W, opacity=0.3, stroke="none")], 5),
            *title("MAX", 64, 51, 2.6, W, outline=3.5, depth=3)]


def ui_arrow():
    # points right; the game rotates it along the selection line
    return [outlined([poly([(22, 18), (114, 64), (22, 110), (44, 64)], fill=W),
                      poly([(34, 30), (96, 62), (50, 62)], fill=L1, stroke="none")], 8)]


def ui_aircraft():
    # side view flying right
    return [outlined([
        path(P().M(58, 120).L(36, 72).L(56, 72).L(84, 112).Z(), fill=RED),
        path(P().M(36, 124).Q(40, 106, 80, 104).L(170, 100).Q(210, 102, 214, 126)
             .Q(210, 150, 170, 150).L(80, 144).Q(40, 142, 36, 124).Z(), fill=CREAM),
        path(P().M(38, 126).L(212, 128).Q(208, 150, 170, 150).L(80, 144).Q(42, 142, 38, 126).Z(),
             fill=RED, stroke="none"),
        path(P().M(36, 124).Q(40, 106, 80, 104).L(170, 100).Q(210, 102, 214, 126)
             .Q(210, 150, 170, 150).L(80, 144).Q(40, 142, 36, 124).Z(), fill="none"),
        path(P().M(132, 102).Q(144, 80, 168, 84).L(176, 101).Z(), fill=SKY),
        line(150, 86, 154, 100, stroke_width=4),
        path(P().M(98, 132).L(168, 130).Q(176, 148, 156, 152).L(98, 150).Q(86, 142, 98, 132).Z(),
             fill=GOLD),
        rect(36, 116, 44, 10, 5, fill=GOLD),
        line(150, 150, 146, 172, stroke_width=5),
        circle(146, 176, 10, fill=OUT),
        ellipse(222, 126, 10, 48, fill=GREY, opacity=0.55, stroke="none"),
        rect(212, 116, 14, 20, 6, fill=GOLD),
        line(222, 82, 222, 170, stroke_width=5),
    ], 6)]


def ui_balloon():
    top, base = 26, 122
    xs = [30, 79, 128, 177, 226]
    outline = P().M(30, base).C(30, 62, 74, top, 128, top).C(182, top, 226, 62, 226, base)
    for i in range(4, 0, -1):
        outline.Q((xs[i] + xs[i - 1]) / 2, base - 14, xs[i - 1], base)
    gores = P()
    for i in (0, 2):
        a, b = xs[i], xs[i + 1]
        if i == 0:
            gores.M(a, base).C(30, 62, 74, top, 128, top)
        else:
            gores.M(a, base).Q(a + 2, 54, 128, top)
        ctl = (b - (b - 128) * 0.3, 48) if i else (96, 44)
        gores.Q(*ctl, b, base).Q((a + b) / 2, base - 14, a, base).Z()
    mirror = P()
    a, b = xs[4], xs[3]
    mirror.M(a, base).C(226, 62, 182, top, 128, top).Q(160, 44, b, base) \
        .Q((a + b) / 2, base - 14, a, base).Z()
    strings = P()
    for x in xs:
        strings.M(x, base).L(128, 212)
    return [outlined([
        path(strings, fill="none", stroke_width=3),
        path(str(outline) + "Z", fill=CREAM),
        path(gores, fill=RED, stroke="none"),
        path(mirror, fill=RED, stroke="none"),
        path(str(outline) + "Z", fill="none"),
        path(P().M(60, 74).Q(74, 46, 104, 38), fill="none", stroke=W, stroke_width=8, opacity=0.6),
        circle(128, 214, 8, fill=GOLD),
    ], 6)]


def ui_giftbox():
    return [shadow(128, 232, 90, 10), outlined([
        path(P().M(126, 80).Q(82, 30, 70, 58).Q(66, 84, 126, 82).Z(), fill=GOLD),
        path(P().M(130, 80).Q(174, 30, 186, 58).Q(190, 84, 130, 82).Z(), fill=GOLD),
        rect(48, 112, 160, 114, 6, fill=RED),
        rect(176, 118, 26, 102, fill=RED_SH, stroke="none"),
        rect(112, 112, 32, 114, fill=GOLD),
        rect(34, 82, 188, 40, 8, fill=RED),
        rect(112, 82, 32, 40, fill=GOLD),
        rect(42, 88, 60, 8, 4, fill=W, opacity=0.35, stroke="none"),
        ellipse(128, 80, 14, 11, fill=GOLD_SH),
    ], 6)]


def ui_rays():
    wedges = P()
    count = 12
    for i in range(count):
        a0 = math.radians(i * 360 / count)
        a1 = math.radians(i * 360 / count + 360 / count / 2)
        wedges.M(256, 256).L(256 + 256 * math.cos(a0), 256 + 256 * math.sin(a0))
        wedges.L(256 + 256 * math.cos(a1), 256 + 256 * math.sin(a1)).Z()
    grad = ('<defs><radialGradient id="r" gradientUnits="userSpaceOnUse" cx="256" cy="256" r="256">'
            f'<stop offset="0" stop-color="{RAY_IN}" stop-opacity="0.95"/>'
            f'<stop offset="0.6" stop-color="{RAY_OUT}" stop-opacity="0.45"/>'
            f'<stop offset="1" stop-color="{RAY_OUT}" stop-opacity="0"/>'
            '</radialGradient></defs>')
    return [grad, path(wedges, fill="url(#r)"), circle(256, 256, 72, fill="url(#r)")]


def ui_coin():
    return [outlined([
        circle(64, 68, 54, fill=GOLD_SH),
        circle(64, 62, 54, fill=GOLD),
        circle(64, 62, 40, fill=GOLD_LT, stroke=GOLD_SH, stroke_width=4),
        poly(star_points(64, 64, 24, 11), fill=GOLD_SH, stroke="none"),
        path(P().M(30, 50).Q(38, 24, 66, 20), fill="none", stroke=W, stroke_width=6, opacity=0.6),
    ], 5)]


def coin_disc(cx, y, rx=36, ry=12, side=9):
    return [path(P().M(cx - rx, y).L(cx - rx, y + side).A(rx, ry, 0, 0, cx + rx, y + side)
                 .L(cx + rx, y).Z(), fill=GOLD_SH),
            ellipse(cx, y, rx, ry, fill=GOLD)]


def ui_coin_stack():
    shapes = []
    for k in range(5):
        shapes += coin_disc(48, 100 - k * 15)
    for k in range(3):
        shapes += coin_disc(86, 106 - k * 15, 32, 11)
    shapes += [ellipse(48, 40, 22, 6, fill=GOLD_LT, stroke="none"),
              ellipse(86, 76, 19, 5, fill=GOLD_LT, stroke="none")]
    return [shadow(66, 118, 58, 6), outlined(shapes, 4)]


def button_face(face, shade, w=480, h=160):
    return [rect(8, 16, w - 16, h - 22, 44, fill=shade),
            rect(8, 8, w - 16, h - 30, 44, fill=face),
            rect(30, 20, w - 60, 40, 20, fill=W, opacity=0.28),
            rect(8, 8, w - 16, h - 14, 44, fill="none", stroke=OUT, stroke_width=6)]


def ui_button_round():
    return [circle(80, 86, 70, fill=GREEN_SH),
            circle(80, 78, 70, fill=GREEN),
            ellipse(80, 38, 44, 20, fill=W, opacity=0.28),
            path(P().M(10, 78).A(70, 70, 0, 1, 150, 78).L(150, 86).A(70, 70, 0, 1, 10, 86).Z(),
                 fill="none", stroke=OUT, stroke_width=6)]


def icon(shapes, outline=14, inner=0):
    """White icon with a dark rim: each shape drawn dark and wide, then white."""
    dark = g(shapes, fill=OUT, stroke=OUT, stroke_width=outline + inner, stroke_linejoin="round",
             stroke_linecap="round")
    light = g(shapes, fill=W, stroke=W, stroke_width=inner, stroke_linejoin="round",
              stroke_linecap="round")
    return [dark, light]


def icon_lines(d, outline=12, width=14):
    return [path(d, fill="none", stroke=OUT, stroke_width=width + outline, stroke_linecap="round",
                 stroke_linejoin="round"),
            path(d, fill="none", stroke=W, stroke_width=width, stroke_linecap="round",
                 stroke_linejoin="round")]


def ui_icon_play():
    return icon([poly([(44, 28), (100, 64), (44, 100)])], 12, 10)


def ui_icon_pause():
    return icon([rect(32, 26, 22, 76, 6), rect(74, 26, 22, 76, 6)], 12)


def ui_icon_settings():
    pts = []
    for i in range(8):
        base = i * 45
        for da, r in ((-15, 38), (-9, 52), (9, 52), (15, 38)):
            a = math.radians(base + da)
            pts.append((64 + r * math.cos(a), 64 + r * math.sin(a)))
    d = P().pts(pts)
    d.M(78, 64).A(14, 14, 0, 1, 50, 64).A(14, 14, 0, 1, 78, 64).Z()
    return [path(d, fill=OUT, stroke=OUT, stroke_width=12, stroke_linejoin="round",
                 fill_rule="evenodd"),
            path(d, fill=W, stroke=W, stroke_width=2, stroke_linejoin="round", fill_rule="evenodd")]


def ui_icon_shop():
    basket = poly([(32, 40), (110, 40), (98, 82), (42, 82)])
    return (icon_lines(P().M(12, 26).L(26, 26).L(42, 82).L(96, 82), 12, 8) +
            icon([basket, circle(48, 102, 9), circle(92, 102, 9)], 12) +
            [path(P().M(58, 50).L(60, 72).M(84, 50).L(80, 72), fill="none", stroke=OUT,
                  stroke_width=5, stroke_linecap="round")])


def ui_icon_close():
    return icon_lines(P().M(36, 36).L(92, 92).M(92, 36).L(36, 92), 12, 18)


def ui_icon_music():
    return (icon_lines(P().M(48, 96).L(48, 30).L(100, 20).L(100, 86), 12, 8) +
            icon([ellipse(38, 96, 14, 11), ellipse(90, 86, 14, 11),
                  poly([(48, 30), (100, 20), (100, 34), (48, 44)])], 12))


def ui_icon_sound():
    return (icon([poly([(20, 48), (42, 48), (68, 24), (68, 104), (42, 80), (20, 80)])], 12, 6) +
            icon_lines(P().M(84, 46).Q(94, 64, 84, 82).M(98, 32).Q(118, 64, 98, 96), 12, 8))


def ui_icon_vibrate():
    return (icon([rect(42, 16, 44, 96, 10)], 12) +
            [rect(50, 28, 28, 64, 4, fill=L2), circle(64, 102, 3.5, fill=OUT)] +
            icon_lines(P().M(28, 42).L(18, 54).L(28, 66).L(18, 78).M(100, 42).L(110, 54)
                       .L(100, 66).L(110, 78), 10, 6))


def ui_icon_ad():
    return [outlined([rect(10, 26, 108, 76, 20, fill=RED),
                      rect(20, 34, 88, 18, 9, fill=W, opacity=0.3, stroke="none"),
                      poly([(52, 44), (84, 64), (52, 84)], fill=W, stroke_width=5)], 6)]


def ui_switch(on):
    track, shade = (GREEN, GREEN_SH) if on else (GREY, GREY_SH)
    kx = 90 if on else 38
    mark = (rect(30, 54, 8, 20, 4, fill=W) if on
            else circle(92, 64, 8, fill="none", stroke=W, stroke_width=5))
    return [rect(6, 34, 116, 60, 30, fill=shade),
            rect(6, 34, 116, 54, 27, fill=track),
            mark,
            rect(6, 34, 116, 60, 30, fill="none", stroke=OUT, stroke_width=5),
            circle(kx, 66, 24, fill=OUT, opacity=0.25),
            outlined([circle(kx, 62, 24, fill=W),
                      path(P().M(kx - 14, 56).Q(kx - 10, 46, kx, 44), fill="none", stroke=L2,
                           stroke_width=4)], 5)]


def ui_panel():
    # Both corners turn clockwise, round the panel's own corner centres: the
    # other sweep bulges outwards and leaves cream wedges in the corners.
    head = P().M(12, 160).L(12, 60).A(48, 48, 0, 1, 60, 12).L(740, 12).A(48, 48, 0, 1, 788, 60) \
        .L(788, 160).Z()
    shapes = [rect(12, 20, 776, 968, 48, fill=OUT, opacity=0.2),
             rect(12, 12, 776, 968, 48, fill=PANEL),
             path(head, fill=HEADER, stroke="none"),
             rect(12, 150, 776, 10, fill=HEADER_SH, stroke="none"),
             rect(40, 30, 720, 40, 20, fill=W, opacity=0.25, stroke="none"),
             line(12, 160, 788, 160, stroke_width=6),
             rect(48, 196, 704, 748, 28, fill=PANEL_IN, stroke=PANEL_EDGE, stroke_width=5),
             rect(12, 12, 776, 968, 48, fill="none", stroke_width=10)]
    for x in (52, 748):
        shapes += [circle(x, 112, 10, fill=HEADER_SH, stroke="none"),
                  circle(x, 108, 10, fill=GOLD_LT, stroke="none")]
    return [g(shapes, stroke=OUT, stroke_width=6)]


def ui_bar():
    return [rect(0, 0, 256, 32, 16, fill=W)]


def ui_bar_frame():
    return [rect(3, 3, 250, 26, 13, fill="none", stroke=OUT, stroke_width=6),
            path(P().M(18, 10).L(238, 10), fill="none", stroke=W, stroke_width=3,
                 stroke_linecap="round", opacity=0.35)]


def ui_lock():
    return [outlined([
        path(P().M(38, 64).L(38, 44).A(26, 26, 0, 1, 90, 44).L(90, 64), fill="none", stroke_width=22),
        path(P().M(38, 64).L(38, 44).A(26, 26, 0, 1, 90, 44).L(90, 64), fill="none", stroke=GREY,
             stroke_width=10),
        rect(22, 58, 84, 60, 14, fill=GOLD),
        rect(22, 96, 84, 22, 11, fill=GOLD_SH, stroke="none"),
        rect(22, 58, 84, 60, 14, fill="none"),
        path(P().M(64, 72).A(9, 9, 0, 0, 58, 88).L(56, 104).L(72, 104).L(70, 88).A(9, 9, 0, 0, 64, 72).Z(),
             fill=OUT, stroke="none"),
    ], 6)]


def ui_check():
    return [outlined([circle(64, 64, 54, fill=GREEN),
                      path(P().M(22, 58).A(42, 42, 0, 0, 106, 58), fill="none", stroke=W,
                           stroke_width=5, opacity=0.3)], 6),
            *icon_lines(P().M(36, 66).L(56, 86).L(94, 44), 12, 14)]


def ui_star():
    return [outlined([poly(star_points(64, 68, 58, 26), fill=GOLD, stroke_width=7),
                      poly(star_points(64, 68, 36, 16), fill=GOLD_LT, stroke="none"),
                      poly([(64, 68), (64, 10), (81, 44)], fill=W, opacity=0.35, stroke="none")], 6)]


def ui_burst():
    """White, for tinting: a ring with eight rays and a soft glow inside."""
    rays = P()
    for i in range(8):
        a = math.radians(i * 45 - 90)
        c, s_ = math.cos(a), math.sin(a)
        rays.M(128 + 88 * c, 128 + 88 * s_).L(128 + 122 * c, 128 + 122 * s_)
    return [circle(128, 128, 70, fill=W, opacity=0.35),
            circle(128, 128, 70, fill="none", stroke=W, stroke_width=16),
            circle(128, 128, 70, fill="none", stroke=L1, stroke_width=5),
            path(rays, fill="none", stroke=W, stroke_width=14, stroke_linecap="round")]


def ui_halo():
    """White, for tinting: one thin ring with a faint inner edge."""
    return [circle(128, 128, 110, fill="none", stroke=W, stroke_width=14),
            circle(128, 128, 100, fill="none", stroke=L2, stroke_width=4, opacity=0.6)]


def blob(rng, cx, cy, r, count=9):
    """A closed smooth island outline through jittered points around a centre."""
    pts = []
    for i in range(count):
        a = 2 * math.pi * i / count + rng.uniform(-0.2, 0.2)
        rr = r * rng.uniform(0.72, 1.12)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a) * 0.8))
    d = P().M(*map(round, pts[0]))
    for i in range(count):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % count], pts[(i + 2) % count]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.C(*map(round, (*c1, *c2, *p2)))
    return d.Z()


def dot(d, x, y, r):
    x, y = round(x), round(y)
    return d.M(x - r, y).A(r, r, 0, 1, x + r, y).A(r, r, 0, 1, x - r, y).Z()


# Chapters of the campaign (runs of maps) each have their own land and sea:
# (sea, waves, sand, land, land shade, land light).
CHAPTER_LOOKS = (
    (SEA, SEA_LT, SAND, LAND, LAND_DK, LAND_LT),                                  # green isles
    ("#9fd0e6", "#c0e3f1", "#f4dca0", "#e8d49a", "#d6bd78", "#f3e4b6"),             # dunes
    ("#a9cfe0", "#cfe5ef", "#e6eef4", "#f4f8fb", "#d9e4ee", "#ffffff"),             # snow
    ("#9ecbd9", "#c1e0ea", "#efd9b0", "#e6c28c", "#d49f62", "#f0d6ab"),             # autumn
    ("#8fc7c2", "#b4ddd9", "#d8e6b0", "#a9d08e", "#86b86e", "#c2e0a9"),             # marsh
    ("#b4c6de", "#d0dcec", "#d9cbb8", "#c9b8a4", "#a99684", "#ddd0c2"),             # highlands
    ("#8ed3e0", "#b6e6ee", "#f8ecc4", "#b9e6a1", "#93d07a", "#d3f1c1"),             # coast
)


def ui_map_background(chapter=0):
    sea, sea_lt, sand, land_fill, land_dk, land_lt = CHAPTER_LOOKS[chapter]
    size = 1024
    islands = [(250, 260, 190), (760, 330, 150), (420, 760, 210), (900, 880, 120)]
    if chapter:
        # each chapter its own coast line, from the same four islands moved about
        turn = random.Random(7 * chapter)
        islands = [(round(cx + turn.uniform(-60, 60)), round(cy + turn.uniform(-60, 60)),
                    round(r * turn.uniform(0.85, 1.1))) for cx, cy, r in islands]
    rng = random.Random(20240611 + chapter)
    land, waves, crowns, lights = P(), P(), P(), P()
    for cx, cy, r in islands:
        rx, ry = r * 1.12 + 20, r * 0.9 + 20
        for ox in (-size, 0, size):
            for oy in (-size, 0, size):
                if -rx < cx + ox < size + rx and -ry < cy + oy < size + ry:
                    # each copy reuses the island's seed so the tile repeats without seams
                    land.p += blob(random.Random(cx * 7 + cy), cx + ox, cy + oy, r).p
        for _ in range(2 if r > 160 else 1):
            a, dist = rng.uniform(0, 2 * math.pi), rng.uniform(r * 0.2, r * 0.45)
            tx, ty = cx + dist * math.cos(a), cy + dist * math.sin(a) * 0.7
            for dx, dy, tr in ((-22, 6, 20), (20, 10, 18), (0, -14, 22)):
                dot(crowns, tx + dx, ty + dy, tr)
                dot(lights, tx + dx - 5, ty + dy - 6, tr // 2)
    for _ in range(40):
        x, y = round(rng.uniform(20, size - 60)), round(rng.uniform(20, size - 20))
        if any(((x + 20 - cx) / r) ** 2 + ((y - cy) / (r * 0.8)) ** 2 < 1.6 for cx, cy, r in islands):
            continue  # hidden under land anyway
        waves.M(x, y).Q(x + 10, y - 10, x + 20, y).Q(x + 30, y + 10, x + 40, y)
    return [rect(0, 0, size, size, fill=sea),
            path(waves, fill="none", stroke=sea_lt, stroke_width=6, stroke_linecap="round"),
            path(land, fill=land_fill, stroke=sand, stroke_width=36, stroke_linejoin="round"),
            path(crowns, fill=land_dk),
            path(lights, fill=land_lt)]


def ui_logo():
    ribbon = P().M(16, 270).L(70, 262).L(52, 300).L(70, 338).L(16, 344).L(34, 306).Z() \
        .M(496, 270).L(442, 262).L(460, 300).L(442, 338).L(496, 344).L(478, 306).Z()
    return [g([outlined([
        path(ribbon, fill=RED_SH),
        path(P().M(56, 250).Q(256, 226, 456, 250).L(456, 360).Q(256, 336, 56, 360).Z(), fill=RED),
        flag(256, 60, 116, 40, fill=GOLD),
    ], 8),
        *title("MARCH", 256, 128, 9.6, GOLD, outline=8, depth=8),
        *title("LANDS", 256, 260, 8.4, CREAM, outline=7, depth=7)], transform="translate(0 36)")]


def ui_icon_app():
    def recolour(text, body, light, shade):
        return text.replace(f'"{W}"', f'"{body}"').replace(f'"{L1}"', f'"{light}"') \
            .replace(f'"{L2}"', f'"{shade}"')
    # the player's tower and an opponent's keep, standing on the same hill
    tower = g(area_tower()[1:], transform="translate(-16 104) scale(1.45)")
    enemy = g(area_keep()[1:], transform="translate(266 208) scale(0.9)")
    dots = [circle(x, y, 14, fill=PLAYER, stroke=OUT, stroke_width=6)
            for x, y in ((242, 372), (282, 362), (322, 356))]
    corner = P().L(512, 416).A(96, 96, 0, 1, 416, 512).L(96, 512).A(96, 96, 0, 1, 0, 416).Z()
    grad = ('<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{SKY}"/><stop offset="1" stop-color="{SKY_LT}"/>'
            '</linearGradient></defs>')
    return [grad,
            rect(0, 0, 512, 512, 96, fill="url(#s)"),
            path(str(P().M(0, 380).Q(180, 330, 512, 370)) + str(corner), fill=HILL_DK),
            recolour(enemy, ENEMY, ENEMY_LT, "#c2382f"),
            recolour(tower, PLAYER, PLAYER_LT, "#2c6fc0"),
            path(str(P().M(0, 424).Q(220, 380, 512, 414)) + str(corner), fill=HILL),
            *dots,
            rect(6, 6, 500, 500, 92, fill="none", stroke=OUT, stroke_width=12)]


# --- registry -------------------------------------------------------------------

def sprites():
    out = []
    for i, fn in enumerate(AREAS):
        out.append((f"area_{i}", 256, 256, fn()))
    out.append(("area_enemy", 256, 256, area_enemy()))
    for variant in range(1, 6):
        out.append((f"area_enemy_{variant + 1}", 256, 256, area_enemy(variant)))
    out.append(("area_neutral", 256, 256, area_neutral()))
    for i, fn in enumerate(SOLDIERS):
        out.append((f"soldier_{i}", 128, 128, fn()))
    for variant in range(6):
        out.append((f"soldier_side_{variant + 1}", 128, 128, soldier_side(variant)))
    out += [
        ("finger", 256, 256, ui_finger()),
        ("ring", 256, 256, ui_ring()),
        ("burst", 256, 256, ui_burst()),
        ("halo", 256, 256, ui_halo()),
        ("full_marker", 128, 128, ui_full_marker()),
        ("arrow", 128, 128, ui_arrow()),
        ("aircraft", 256, 256, ui_aircraft()),
        ("balloon", 256, 256, ui_balloon()),
        ("giftbox", 256, 256, ui_giftbox()),
        ("rays", 512, 512, ui_rays()),
        ("coin", 128, 128, ui_coin()),
        ("coin_stack", 128, 128, ui_coin_stack()),
        ("button", 480, 160, button_face(GREEN, GREEN_SH)),
        ("button_grey", 480, 160, button_face(GREY, GREY_SH)),
        ("button_blue", 480, 160, button_face(BLUE, BLUE_SH)),
        ("button_round", 160, 160, ui_button_round()),
        ("icon_play", 128, 128, ui_icon_play()),
        ("icon_pause", 128, 128, ui_icon_pause()),
        ("icon_settings", 128, 128, ui_icon_settings()),
        ("icon_shop", 128, 128, ui_icon_shop()),
        ("icon_close", 128, 128, ui_icon_close()),
        ("icon_music", 128, 128, ui_icon_music()),
        ("icon_sound", 128, 128, ui_icon_sound()),
        ("icon_vibrate", 128, 128, ui_icon_vibrate()),
        ("icon_ad", 128, 128, ui_icon_ad()),
        ("switch_on", 128, 128, ui_switch(True)),
        ("switch_off", 128, 128, ui_switch(False)),
        ("panel", 800, 1000, ui_panel()),
        ("bar", 256, 32, ui_bar()),
        ("bar_frame", 256, 32, ui_bar_frame()),
        ("lock", 128, 128, ui_lock()),
        ("check", 128, 128, ui_check()),
        ("star", 128, 128, ui_star()),
        ("map_background", 1024, 1024, ui_map_background()),
        *[(f"map_background_{c}", 1024, 1024, ui_map_background(c)) for c in range(1, len(CHAPTER_LOOKS))],
        ("logo", 512, 512, ui_logo()),
        ("icon_app", 512, 512, ui_icon_app()),
    ]
    return out


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    dest = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "art")
    os.makedirs(dest, exist_ok=True)
    total, large, count = 0, [], 0
    for name, w, h, shapes in sprites():
        count += 1
        text = svg(w, h, shapes)
        ET.fromstring(text)  # every file must be well-formed XML
        data = text.encode("ascii")
        with open(os.path.join(dest, name + ".svg"), "wb") as f:
            f.write(data)
        total += len(data)
        if len(data) > 4096:
            large.append(f"{name} ({len(data)} bytes)")
    print(f"wrote {count} sprites, {total} bytes, to {dest}")
    if large:
        print("over 4 KB: " + ", ".join(large))


if __name__ == "__main__":
    main()
