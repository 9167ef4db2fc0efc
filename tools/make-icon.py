#!/usr/bin/env python3
"""Draws the tool icon of the context, plugin/icons/Tesk/OVK/OVKCtxIcon.bmp: a ring of
eight dots around a centre dot on a dark tile, as a 32x32 24-bit BMP.

Usage: tools/make-icon.py [OUTPUT.bmp]
"""
import math
import struct
import sys
from pathlib import Path

SIZE = 32
BACKGROUND = (40, 44, 52)
RING = (90, 170, 255)
HIGHLIGHT = (255, 200, 60)
CENTRE = (230, 230, 230)


def pixel(x, y):
    """Colour of the pixel at (x, y), y counted from the top."""
    cx = cy = (SIZE - 1) / 2
    for slot in range(8):
        angle = -math.pi / 2 + slot * math.pi / 4
        dx = x - (cx + 11 * math.cos(angle))
        dy = y - (cy + 11 * math.sin(angle))
        if dx * dx + dy * dy <= 6.5:
            return HIGHLIGHT if slot == 2 else RING
    if (x - cx) ** 2 + (y - cy) ** 2 <= 4.5:
        return CENTRE
    return BACKGROUND


def bmp():
    row_size = (SIZE * 3 + 3) // 4 * 4
    pixels = bytearray()
    for y in reversed(range(SIZE)):  # BMP rows go bottom-up
        row = bytearray()
        for x in range(SIZE):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        pixels += row + bytes(row_size - len(row))
    header_size = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(pixels), 0, 0, header_size)
    info_header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(pixels),
                              2835, 2835, 0, 0)
    return file_header + info_header + bytes(pixels)


def main():
    default = Path(__file__).resolve().parent.parent / "plugin/icons/Tesk/OVK/OVKCtxIcon.bmp"
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else default
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(bmp())


if __name__ == "__main__":
    main()
