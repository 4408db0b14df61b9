"""A small raster for the report's charts and a PNG writer (zlib and struct
only): filled rectangles, thick lines, a 5 x 7 pixel font, and line charts
with axes, ticks and a legend."""

import math
import struct
import zlib

# Rows of five pixels, top to bottom. Lower case is drawn as upper case.
FONT = {
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11110 00001 00001 01110 00001 00001 11110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 11001 10101 10011 10001 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
    " ": "00000 00000 00000 00000 00000 00000 00000", ".": "00000 00000 00000 00000 00000 01100 01100",
    ",": "00000 00000 00000 00000 01100 00100 01000", "-": "00000 00000 00000 11111 00000 00000 00000",
    "+": "00000 00100 00100 11111 00100 00100 00000", "%": "11000 11001 00010 00100 01000 10011 00011",
    "(": "00010 00100 01000 01000 01000 00100 00010", ")": "01000 00100 00010 00010 00010 00100 01000",
    "/": "00000 00001 00010 00100 01000 10000 00000", ":": "00000 01100 01100 00000 01100 01100 00000",
    "=": "00000 00000 11111 00000 11111 00000 00000", "'": "00100 00100 01000 00000 00000 00000 00000",
}
GLYPH_W, GLYPH_H = 5, 7


class Canvas:
    """RGB pixels, origin at the top left."""

    def __init__(self, width, height, background=(255, 255, 255)):
        self.width = width
        self.height = height
        self.pixels = bytearray(bytes(background) * (width * height))

    def get(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def rect(self, x0, y0, x1, y1, colour):
        """Fills [x0, x1) x [y0, y1), clipped to the canvas."""
        x0, x1 = max(0, int(x0)), min(self.width, int(x1))
        if x0 >= x1:
            return
        row = bytes(colour) * (x1 - x0)
        for y in range(max(0, int(y0)), min(self.height, int(y1))):
            i = (y * self.width + x0) * 3
            self.pixels[i:i + len(row)] = row

    def line(self, x0, y0, x1, y1, colour, width=1, dash=0):
        """A line of square pen dots; dash > 0 leaves gaps of that length."""
        steps = max(1, int(math.ceil(max(abs(x1 - x0), abs(y1 - y0)))))
        half = width // 2
        for s in range(steps + 1):
            if dash and (s // dash) % 2:
                continue
            x = round(x0 + (x1 - x0) * s / steps)
            y = round(y0 + (y1 - y0) * s / steps)
            self.rect(x - half, y - half, x - half + width, y - half + width, colour)

    def text(self, x, y, words, colour, scale=2):
        """Left-aligned text with its top left at (x, y); returns its width."""
        for n, char in enumerate(words.upper()):
            rows = FONT.get(char, FONT[" "]).split()
            for r, row in enumerate(rows):
                for c, bit in enumerate(row):
                    if bit == "1":
                        left = x + (n * (GLYPH_W + 1) + c) * scale
                        self.rect(left, y + r * scale, left + scale, y + (r + 1) * scale, colour)
        return text_width(words, scale)

    def png(self):
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        stride = self.width * 3
        # Filter type 0 (none) on every row.
        raw = b"".join(b"\x00" + bytes(self.pixels[y * stride:(y + 1) * stride]) for y in range(self.height))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


def text_width(words, scale=2):
    return max(0, len(words) * (GLYPH_W + 1) - 1) * scale


def nice_step(span, ticks=5):
    """A round tick step (1, 2 or 5 times a power of ten) near span / ticks."""
    if span <= 0:
        return 1
    raw = span / ticks
    power = 10 ** math.floor(math.log10(raw))
    for factor in (1, 2, 5, 10):
        if raw <= factor * power:
            return factor * power
    return 10 * power


def tick_label(value):
    if abs(value) >= 1000000 and value % 1000000 == 0:
        return "%dM" % (value // 1000000)
    if abs(value) >= 1000 and value % 1000 == 0:
        return "%dK" % (value // 1000)
    return "%d" % value if value == int(value) else "%g" % value


INK = (40, 44, 52)
GRID = (226, 228, 232)


class Series:
    """One line of a chart: points (x, y) with y None for a gap; a band is
    a list of (x, low, high) drawn as a light area under the lines."""

    def __init__(self, name, points, colour, width=2, dash=0, band=None, dots=False):
        self.name = name
        self.points = points
        self.colour = colour
        self.width = width
        self.dash = dash
        self.band = band
        self.dots = dots


def chart(canvas, box, title, x_label, y_label, series, x_range, y_range, x_step=None, y_step=None, log=False,
          legend="top"):
    """Draws a line chart in box = (left, top, right, bottom) of the canvas,
    the plot area inset to leave room for the labels. A log chart has ticks
    at the powers of ten and leaves out values of 0 or less."""
    left, top, right, bottom = box
    px0, py0, px1, py1 = left + 90, top + 76, right - 20, bottom - 50
    (x_min, x_max), (y_min, y_max) = x_range, y_range
    scale = (lambda v: math.log10(v)) if log else (lambda v: v)

    def to_px(x, y):
        return (px0 + (x - x_min) / (x_max - x_min) * (px1 - px0),
                py1 - (scale(y) - scale(y_min)) / (scale(y_max) - scale(y_min)) * (py1 - py0))

    canvas.text(left + 10, top + 8, title, INK, 3)
    canvas.text(left + 10, top + 44, y_label, INK)
    if log:
        ticks = [10 ** p for p in range(math.ceil(math.log10(y_min)), math.floor(math.log10(y_max)) + 1)]
    else:
        y_step = y_step or nice_step(y_max - y_min)
        first = math.ceil(y_min / y_step)
        ticks = [n * y_step for n in range(first, int(math.floor(y_max / y_step + 1e-9)) + 1)]
    for value in ticks:
        _, y = to_px(x_min, value)
        canvas.line(px0, y, px1, y, GRID)
        label = tick_label(value)
        canvas.text(px0 - 10 - text_width(label), y - 7, label, INK)
    x_step = x_step or nice_step(x_max - x_min, 10)
    value = math.ceil(x_min / x_step) * x_step
    while value <= x_max + 1e-9:
        x, _ = to_px(value, y_min)
        canvas.line(x, py1, x, py1 + 6, INK)
        label = tick_label(value)
        canvas.text(x - text_width(label) // 2, py1 + 12, label, INK)
        value += x_step
    canvas.text((px0 + px1 - text_width(x_label)) // 2, py1 + 32, x_label, INK)
    if log:
        series = [Series(s.name, [(x, y if y is not None and y > 0 else None) for x, y in s.points], s.colour, s.width,
                         s.dash, None, s.dots) for s in series]

    for s in series:
        if s.band:
            light = tuple(255 - (255 - c) // 4 for c in s.colour)
            for n in range(len(s.band) - 1):
                (xa, lo_a, hi_a), (xb, lo_b, hi_b) = s.band[n], s.band[n + 1]
                if None in (lo_a, hi_a, lo_b, hi_b):
                    continue
                xa_px, xb_px = to_px(xa, 0)[0], to_px(xb, 0)[0]
                for x in range(int(xa_px), int(xb_px) + 1):
                    t = (x - xa_px) / max(1e-9, xb_px - xa_px)
                    low = to_px(0, lo_a + (lo_b - lo_a) * t)[1]
                    high = to_px(0, hi_a + (hi_b - hi_a) * t)[1]
                    canvas.rect(x, high, x + 1, low + 1, light)
    for s in series:
        previous = None
        for x, y in s.points:
            if y is None:
                previous = None
                continue
            point = to_px(x, y)
            if previous:
                canvas.line(previous[0], previous[1], point[0], point[1], s.colour, s.width, s.dash)
            if s.dots:
                canvas.rect(point[0] - 3, point[1] - 3, point[0] + 4, point[1] + 4, s.colour)
            previous = point

    canvas.line(px0, py0, px0, py1, INK, 2)
    canvas.line(px0, py1, px1, py1, INK, 2)
    # The legend ("top" or "bottom", at the right, or "bottom left"), on
    # white so lines under it stay readable.
    named = [s for s in series if s.name]
    if named:
        width = max(text_width(s.name) for s in named) + 50
        lx = px0 + 18 if legend.endswith("left") else px1 - width - 10
        ly = py0 + 8 if legend == "top" else py1 - 24 * len(named) - 8
        canvas.rect(lx - 8, ly - 8, lx + width + 4, ly + 24 * len(named), (255, 255, 255))
        for n, s in enumerate(named):
            y = ly + 24 * n + 7
            if s.dots and not s.width:
                canvas.rect(lx + 14, y - 3, lx + 21, y + 4, s.colour)
            else:
                canvas.line(lx, y, lx + 34, y, s.colour, max(s.width, 2), s.dash)
            canvas.text(lx + 44, y - 7, s.name, INK)
