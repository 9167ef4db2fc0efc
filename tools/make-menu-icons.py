#!/usr/bin/env python3
"""Draws the example menus' images, examples/icons/OVK_*.bmp and OVK_*.xpm: the
overlays of the ring (the highlight frame's sides, option-box and sub-menu markers, the armed
option-box button, the label background, the edit wheel's edit, quit and link) and
one 32x32 icon per example command.

The menus name the BMP files: 24-bit uncompressed BMP is the image format the host's
Windows builds of the era are sure to read (the tool's own icon is one). BMP has no
transparent colour, so a pixel the drawing leaves clear is painted in the colour of
the window the image lies in, as the simulator's viewer paints that window. The XPM
files beside them (text, with "None" for clear) are the same drawings.

Usage: tools/make-menu-icons.py [OUTPUT_FOLDER]   (default: examples/icons)
"""
import math
import struct
import sys
from pathlib import Path

# One character per colour; ' ' is transparent.
PALETTE = {
    " ": "None",
    "t": "#2C313A",  # the icons' tile
    "e": "#1E2228",  # the tile's edge
    "w": "#E6E6E6",  # light shape
    "s": "#A0A8B4",  # shaded side
    "d": "#6C7480",  # dark side
    "b": "#5AAAFF",  # blue accent
    "o": "#FFA028",  # orange: highlight, armed option box
    "y": "#FFE6A0",  # label background
    "g": "#78C878",  # green accent
    "r": "#E05A50",  # red: quit
}


# The windows' colours behind a clear pixel: the slot windows, the label window, the
# edit wheel.
SLOT_WINDOW = "#F7F7F4"
LABEL_WINDOW = "#FFF3B0"
WHEEL_WINDOW = "#DDE8FB"


class Canvas:
    def __init__(self, width, height, fill=" "):
        self.width, self.height = width, height
        self.rows = [[fill] * width for _ in range(height)]

    def put(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = c

    def where(self, inside, c):
        """Paints every pixel whose centre satisfies inside(x, y)."""
        for y in range(self.height):
            for x in range(self.width):
                if inside(x + 0.5, y + 0.5):
                    self.rows[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        self.where(lambda x, y: x0 <= x < x1 and y0 <= y < y1, c)

    def frame(self, x0, y0, x1, y1, thickness, c):
        self.where(lambda x, y: x0 <= x < x1 and y0 <= y < y1 and not (
            x0 + thickness <= x < x1 - thickness and y0 + thickness <= y < y1 - thickness), c)

    def disc(self, cx, cy, r, c):
        self.where(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, c)

    def ring(self, cx, cy, r0, r1, c):
        self.where(lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1, c)

    def ellipse(self, cx, cy, rx, ry, c):
        self.where(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1, c)

    def polygon(self, points, c):
        def inside(x, y):
            hit = False
            for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
                if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                    hit = not hit
            return hit
        self.where(inside, c)

    def line(self, x0, y0, x1, y1, width, c):
        def inside(x, y):
            dx, dy = x1 - x0, y1 - y0
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
            return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2
        self.where(inside, c)

    def xpm(self, name):
        used = sorted({c for row in self.rows for c in row})
        lines = ["/* XPM */", "static char *%s[] = {" % name,
                 '"%d %d %d 1",' % (self.width, self.height, len(used))]
        lines += ['"%s c %s",' % (c, PALETTE[c]) for c in used]
        lines += ['"%s",' % "".join(row) for row in self.rows]
        lines[-1] = lines[-1].rstrip(",")
        return "\n".join(lines + ["};", ""])

    def bmp(self, backdrop):
        """The drawing as a 24-bit uncompressed BMP, clear pixels in the backdrop colour."""
        def rgb(c):
            colour = backdrop if PALETTE[c] == "None" else PALETTE[c]
            return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))
        row_size = (self.width * 3 + 3) // 4 * 4
        pixels = bytearray()
        for row in reversed(self.rows):  # BMP rows go bottom-up
            line = bytearray()
            for c in row:
                r, g, b = rgb(c)
                line += bytes((b, g, r))
            pixels += line + bytes(row_size - len(line))
        header_size = 14 + 40
        file_header = struct.pack("<2sIHHI", b"BM", header_size + len(pixels), 0, 0, header_size)
        info_header = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0,
                                  len(pixels), 2835, 2835, 0, 0)
        return file_header + info_header + bytes(pixels)


def tile():
    """A command icon's background: a dark rounded tile, 32x32."""
    c = Canvas(32, 32)
    c.where(lambda x, y: min(x, 32 - x) + min(y, 32 - y) > 3 and 0.5 < x < 31.5 and 0.5 < y < 31.5, "e")
    c.where(lambda x, y: min(x, 32 - x) + min(y, 32 - y) > 4 and 1.5 < x < 30.5 and 1.5 < y < 30.5, "t")
    return c


def sphere():
    c = tile()
    c.disc(16, 16, 10, "s")
    c.disc(14, 14, 7.5, "w")
    return c


def cube():
    c = tile()
    c.polygon([(16, 5), (26, 10), (16, 15), (6, 10)], "w")
    c.polygon([(6, 10), (16, 15), (16, 27), (6, 22)], "s")
    c.polygon([(16, 15), (26, 10), (26, 22), (16, 27)], "d")
    return c


def cone():
    c = tile()
    c.ellipse(16, 24, 9, 3, "d")
    c.polygon([(16, 5), (25, 24), (7, 24)], "s")
    c.polygon([(16, 5), (16, 24), (7, 24)], "w")
    return c


def cylinder():
    c = tile()
    c.ellipse(16, 23, 8, 3, "d")
    c.rect(8, 9, 24, 23, "s")
    c.rect(8, 9, 15, 23, "w")
    c.ellipse(16, 9, 8, 3, "w")
    return c


def plane():
    c = tile()
    c.polygon([(11, 9), (28, 9), (21, 23), (4, 23)], "w")
    c.line(16, 9, 12, 23, 1, "d")
    c.line(8, 16, 25, 16, 1, "d")
    return c


def torus():
    c = tile()
    c.where(lambda x, y: 16 <= ((x - 16) / 1.0) ** 2 / 1.0 + ((y - 16) / 0.6) ** 2 <= 110, "s")
    c.where(lambda x, y: 30 <= (x - 15) ** 2 + ((y - 15) / 0.6) ** 2 <= 80, "w")
    return c


def more_shapes():
    c = tile()
    c.disc(10, 11, 5, "w")
    c.rect(17, 6, 26, 15, "s")
    c.polygon([(10, 18), (15, 27), (5, 27)], "s")
    c.polygon([(18, 19), (27, 23), (18, 27)], "b")  # opens a sub-menu
    return c


def hello():
    c = tile()
    c.ellipse(16, 13, 11, 7.5, "w")
    c.polygon([(9, 18), (14, 19), (7, 26)], "w")
    for x in (11, 16, 21):
        c.disc(x, 13, 1.6, "d")
    return c


def arrow_head(c, tip, direction, size, colour):
    tx, ty = tip
    dx, dy = direction
    px, py = -dy, dx
    c.polygon([(tx, ty), (tx - dx * size + px * size * 0.8, ty - dy * size + py * size * 0.8),
               (tx - dx * size - px * size * 0.8, ty - dy * size - py * size * 0.8)], colour)


def move():
    c = tile()
    c.line(16, 8, 16, 24, 2.5, "w")
    c.line(8, 16, 24, 16, 2.5, "w")
    for tip, d in (((16, 4), (0, -1)), ((16, 28), (0, 1)), ((4, 16), (-1, 0)), ((28, 16), (1, 0))):
        arrow_head(c, tip, d, 5, "b")
    return c


def rotate():
    c = tile()
    c.where(lambda x, y: 64 <= (x - 16) ** 2 + (y - 16) ** 2 <= 110 and not (x > 16 and y < 16), "w")
    arrow_head(c, (26, 14), (0.3, 1), 6, "b")
    return c


def scale():
    c = tile()
    c.frame(5, 11, 21, 27, 2, "s")
    c.rect(5, 19, 13, 27, "w")
    c.line(13, 19, 24, 8, 2.5, "w")
    arrow_head(c, (27, 5), (0.7, -0.7), 6, "b")
    return c


def select():
    c = tile()
    c.polygon([(9, 5), (24, 19), (17, 19), (21, 27), (18, 28), (14, 20), (9, 25)], "w")
    return c


def delete():
    c = tile()
    c.rect(9, 11, 23, 27, "s")
    c.rect(7, 8, 25, 11, "w")
    c.rect(13, 5, 19, 8, "w")
    for x in (12, 16, 20):
        c.rect(x - 0.5, 13, x + 1, 25, "d")
    return c


def frame_bar(width, height):
    """A side of the frame around the slot under the pointer, 3 pixels about a 34x44
    slot window: the frame is four bars, so that its inside, which a BMP could not
    leave clear, is no image at all."""
    c = Canvas(width, height)
    c.rect(0, 0, width, height, "o")
    return c


def option_box():
    """The marker of an icon with an option box: a small box, 10x10."""
    c = Canvas(10, 10)
    c.frame(1, 1, 9, 9, 1, "w")
    c.rect(3, 3, 7, 7, "s")
    return c


def sub_menu():
    """The marker of an icon that opens a sub-menu: an arrow, 10x10."""
    c = Canvas(10, 10)
    c.polygon([(2, 1), (9, 5), (2, 9)], "b")
    return c


def option_box_active():
    """The option-box button once armed: 10x10, lit."""
    c = Canvas(10, 10)
    c.rect(0, 0, 10, 10, "o")
    c.frame(0, 0, 10, 10, 1, "w")
    c.rect(3, 3, 7, 7, "w")
    return c


def label():
    """The label window's background, behind its overlay label: 120x20."""
    c = Canvas(120, 20)
    c.where(lambda x, y: min(x, 120 - x) + min(y, 20 - y) > 2, "y")
    return c


def band(height, colour, glyph):
    """One choice of the edit wheel, 40 wide."""
    c = Canvas(40, height)
    c.where(lambda x, y: min(x, 40 - x) + min(y, height - y) > 2, "t")
    glyph(c, colour, height)
    return c


def edit_glyph(c, colour, h):
    c.line(14, h - 4, 26, 3, 2.5, colour)
    c.polygon([(12, h - 2), (13, h - 6), (16, h - 4)], "w")


def quit_glyph(c, colour, h):
    c.line(15, 3, 25, h - 3, 2.5, colour)
    c.line(25, 3, 15, h - 3, 2.5, colour)


def link_glyph(c, colour, h):
    c.ring(16, h / 2, 2, 4, colour)
    c.ring(24, h / 2, 2, 4, colour)
    c.line(16, h / 2, 24, h / 2, 2, "w")


# Each image: its drawing and the colour of the window it lies in.
IMAGES = {
    # overlays
    "OVK_frameAcross": (lambda: frame_bar(40, 3), SLOT_WINDOW),
    "OVK_frameDown": (lambda: frame_bar(3, 44), SLOT_WINDOW),
    "OVK_optionBox": (option_box, SLOT_WINDOW),
    "OVK_subMenu": (sub_menu, SLOT_WINDOW),
    "OVK_optionBoxActive": (option_box_active, SLOT_WINDOW),
    "OVK_label": (label, LABEL_WINDOW),
    "OVK_edit": (lambda: band(14, "g", edit_glyph), WHEEL_WINDOW),
    "OVK_quit": (lambda: band(16, "r", quit_glyph), WHEEL_WINDOW),
    "OVK_link": (lambda: band(14, "b", link_glyph), WHEEL_WINDOW),
    # the example commands
    "OVK_sphere": (sphere, SLOT_WINDOW),
    "OVK_cube": (cube, SLOT_WINDOW),
    "OVK_cone": (cone, SLOT_WINDOW),
    "OVK_cylinder": (cylinder, SLOT_WINDOW),
    "OVK_plane": (plane, SLOT_WINDOW),
    "OVK_torus": (torus, SLOT_WINDOW),
    "OVK_moreShapes": (more_shapes, SLOT_WINDOW),
    "OVK_hello": (hello, SLOT_WINDOW),
    "OVK_move": (move, SLOT_WINDOW),
    "OVK_rotate": (rotate, SLOT_WINDOW),
    "OVK_scale": (scale, SLOT_WINDOW),
    "OVK_select": (select, SLOT_WINDOW),
    "OVK_delete": (delete, SLOT_WINDOW),
}


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "examples" / "icons"
    folder.mkdir(parents=True, exist_ok=True)
    for name, (draw, backdrop) in IMAGES.items():
        canvas = draw()
        (folder / (name + ".xpm")).write_text(canvas.xpm(name))
        (folder / (name + ".bmp")).write_bytes(canvas.bmp(backdrop))


if __name__ == "__main__":
    main()
