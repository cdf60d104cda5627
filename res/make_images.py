#!/usr/bin/env python3
"""Draws the program's pictures and writes them byte by byte.

  icon128.ico    the program icon: 32 x 32 and 16 x 16, 16 colours, with AND masks
  bitmap129.bmp  the logo of the setup area: 140 x 74, 16 colours, 4 bpp, uncompressed
  hicolor/       the icon for desktop menus, in the icon theme's folders: the scalable
                 drawing as SVG, and PNGs at 16, 32, 48, 64, 128 and 256 pixels

The 16 and 32 pixel icons are drawn pixel by pixel. The larger sizes and the SVG come from
one drawing of the same icon in shapes, on a grid where one unit is a pixel of the 32 pixel
icon; the PNGs are that drawing rasterised here, with the edges smoothed.

Run from anywhere: python3 res/make_images.py [folder]  (writes next to this script, or
into the folder). Standard library only, and the same bytes on every run, so the pictures
can be redrawn on any machine and checked against the ones in the tree.
"""

import os
import struct
import sys
import zlib

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00),  # 0 black
    (0x80, 0x00, 0x00),  # 1 maroon
    (0x00, 0x80, 0x00),  # 2 green
    (0x80, 0x80, 0x00),  # 3 olive
    (0x00, 0x00, 0x80),  # 4 navy
    (0x80, 0x00, 0x80),  # 5 purple
    (0x00, 0x80, 0x80),  # 6 teal
    (0xC0, 0xC0, 0xC0),  # 7 silver
    (0x80, 0x80, 0x80),  # 8 grey
    (0xFF, 0x00, 0x00),  # 9 red
    (0x00, 0xFF, 0x00),  # 10 lime
    (0xFF, 0xFF, 0x00),  # 11 yellow
    (0x00, 0x00, 0xFF),  # 12 blue
    (0xFF, 0x00, 0xFF),  # 13 fuchsia
    (0x00, 0xFF, 0xFF),  # 14 aqua
    (0xFF, 0xFF, 0xFF),  # 15 white
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)
TRANSPARENT = -1  # only in icons: the AND mask lets the desktop show through

# A 5 x 7 font for the model name and a 3 x 5 font for the small print.
BIG_FONT = {
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
}
SMALL_FONT = {
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["##.", "..#", ".#.", "#..", "###"],
    "3": ["##.", "..#", ".#.", "..#", "##."],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "##.", "..#", "##."],
    "6": [".##", "#..", "###", "#.#", "###"],
    "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "D": ["##.", "#.#", "#.#", "#.#", "##."],
    "G": [".##", "#..", "#.#", "#.#", ".##"],
    "I": ["###", ".#.", ".#.", ".#.", "###"],
    "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "A": [".#.", "#.#", "###", "#.#", "#.#"],
    "L": ["#..", "#..", "#..", "#..", "###"],
    "O": [".#.", "#.#", "#.#", "#.#", ".#."],
    "/": ["..#", "..#", ".#.", "#..", "#.."],
    " ": ["...", "...", "...", "...", "..."],
}


class Canvas:
    def __init__(self, width, height, background):
        self.width = width
        self.height = height
        self.pixels = [[background] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def fill(self, x0, y0, x1, y1, colour):
        """Fills the rectangle with corners (x0, y0) and (x1, y1), both included."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        self.fill(x0, y0, x1, y0, colour)
        self.fill(x0, y1, x1, y1, colour)
        self.fill(x0, y0, x0, y1, colour)
        self.fill(x1, y0, x1, y1, colour)

    def bevel(self, x0, y0, x1, y1, light, dark):
        """Raised edge: light along the top and left, dark along the bottom and right."""
        self.fill(x0, y0, x1, y0, light)
        self.fill(x0, y0, x0, y1, light)
        self.fill(x0, y1, x1, y1, dark)
        self.fill(x1, y0, x1, y1, dark)

    def text(self, x, y, string, font, colour, scale=1, spacing=1):
        for char in string:
            glyph = font[char]
            for row, line in enumerate(glyph):
                for column, cell in enumerate(line):
                    if cell == "#":
                        self.fill(x + column * scale, y + row * scale,
                                  x + column * scale + scale - 1, y + row * scale + scale - 1,
                                  colour)
            x += (len(glyph[0]) + spacing) * scale


# ---------------------------------------------------------------- pictures

def draw_screw(canvas, x, y):
    """A 7 x 7 terminal screw with its slot, top-left corner at (x, y)."""
    canvas.fill(x + 1, y, x + 5, y + 6, SILVER)
    canvas.fill(x, y + 1, x + 6, y + 5, SILVER)
    for px, py in ((x + 1, y), (x, y + 1), (x + 2, y), (x + 3, y), (x, y + 2)):
        canvas.put(px, py, WHITE)
    for px, py in ((x + 6, y + 4), (x + 6, y + 5), (x + 5, y + 6), (x + 4, y + 6),
                   (x + 5, y + 5)):
        canvas.put(px, py, GREY)
    canvas.fill(x + 1, y + 3, x + 5, y + 3, BLACK)  # slot


def draw_led(canvas, x, y, lit):
    """A 7 x 5 rectangular LED with rounded corners, top-left corner at (x, y)."""
    body = LIME if lit else GREEN
    canvas.fill(x + 1, y, x + 5, y + 4, body)
    canvas.fill(x, y + 1, x + 6, y + 3, body)
    if lit:
        canvas.put(x + 1, y + 1, WHITE)
        canvas.put(x + 2, y + 1, WHITE)
    else:
        canvas.fill(x + 1, y + 4, x + 5, y + 4, BLACK)


def draw_network_jack(canvas, x, y):
    """An RJ45 socket, 17 x 14, with its link and activity lamps."""
    canvas.fill(x, y, x + 16, y + 13, SILVER)
    canvas.bevel(x, y, x + 16, y + 13, WHITE, GREY)
    canvas.fill(x + 2, y + 2, x + 14, y + 11, BLACK)
    canvas.fill(x + 6, y + 10, x + 10, y + 11, SILVER)  # latch notch
    for pin in range(6):
        canvas.put(x + 3 + pin * 2, y + 3, OLIVE)
        canvas.put(x + 3 + pin * 2, y + 4, YELLOW)
    canvas.fill(x + 2, y + 2, x + 3, y + 2, LIME)     # link
    canvas.fill(x + 13, y + 2, x + 14, y + 2, YELLOW)  # activity


def draw_logo():
    canvas = Canvas(140, 74, SILVER)

    # DIN rail behind the module
    canvas.fill(0, 30, 139, 43, GREY)
    canvas.fill(0, 30, 139, 30, WHITE)
    canvas.fill(0, 33, 139, 33, SILVER)
    canvas.fill(0, 40, 139, 40, SILVER)
    canvas.fill(0, 43, 139, 43, BLACK)

    left, right, top, bottom = 12, 127, 2, 71
    # drop shadow, then the housing
    canvas.fill(left + 2, top + 2, right + 2, bottom + 2, GREY)
    canvas.fill(left, top, right, bottom, GREY)
    canvas.frame(left, top, right, bottom, BLACK)
    canvas.bevel(left + 1, top + 1, right - 1, bottom - 1, SILVER, BLACK)

    # terminal blocks: inputs along the top, outputs along the bottom
    for block_top in (top + 3, bottom - 12):
        canvas.fill(left + 3, block_top, right - 3, block_top + 9, BLACK)
        for n in range(8):
            draw_screw(canvas, left + 7 + n * 13, block_top + 1)

    # front plate
    plate_left, plate_top, plate_right, plate_bottom = left + 3, top + 14, right - 3, bottom - 15
    canvas.fill(plate_left, plate_top, plate_right, plate_bottom, NAVY)
    canvas.bevel(plate_left, plate_top, plate_right, plate_bottom, BLUE, BLACK)

    canvas.text(plate_left + 5, plate_top + 4, "ZR715", BIG_FONT, BLACK, scale=2, spacing=1)
    canvas.text(plate_left + 4, plate_top + 3, "ZR715", BIG_FONT, WHITE, scale=2, spacing=1)
    canvas.text(plate_left + 4, plate_top + 19, "DIGITAL I/O", SMALL_FONT, AQUA)

    draw_network_jack(canvas, plate_right - 21, plate_top + 4)

    # eight input LEDs with their channel numbers
    lit = (True, False, True, True, False, False, True, False)
    for n in range(8):
        x = plate_left + 6 + n * 13
        canvas.text(x + 2, plate_top + 27, str(n + 1), SMALL_FONT, SILVER)
        draw_led(canvas, x, plate_top + 33, lit[n])

    # a sunken frame, so the picture sits in the dialog as a panel of its own
    canvas.bevel(0, 0, 139, 73, GREY, WHITE)
    return canvas


def cut_corners(canvas, x0, y0, x1, y1):
    for x, y in ((x0, y0), (x1, y0), (x0, y1), (x1, y1)):
        canvas.put(x, y, TRANSPARENT)


def draw_icon_32():
    canvas = Canvas(32, 32, TRANSPARENT)
    canvas.fill(2, 1, 29, 30, GREY)
    canvas.frame(2, 1, 29, 30, BLACK)
    canvas.bevel(3, 2, 28, 29, SILVER, BLACK)
    cut_corners(canvas, 2, 1, 29, 30)
    for block_top in (4, 23):
        canvas.fill(5, block_top, 26, block_top + 4, BLACK)
        for n in range(4):
            x = 6 + n * 5
            canvas.fill(x, block_top + 1, x + 3, block_top + 3, SILVER)
            canvas.put(x, block_top + 1, WHITE)
            canvas.put(x + 3, block_top + 3, GREY)
            canvas.fill(x + 1, block_top + 2, x + 2, block_top + 2, BLACK)
    canvas.fill(5, 10, 26, 21, NAVY)
    canvas.bevel(5, 10, 26, 21, BLUE, BLACK)
    lit = (True, False, True, True, False, True, False, False)
    for n in range(8):
        x = 7 + (n % 4) * 5
        y = 12 + (n // 4) * 5
        canvas.fill(x, y, x + 3, y + 2, LIME if lit[n] else GREEN)
        if lit[n]:
            canvas.fill(x, y, x + 1, y, WHITE)
        else:
            canvas.fill(x, y + 2, x + 3, y + 2, BLACK)
    return canvas


def draw_icon_16():
    canvas = Canvas(16, 16, TRANSPARENT)
    canvas.fill(0, 0, 15, 15, GREY)
    canvas.frame(0, 0, 15, 15, BLACK)
    cut_corners(canvas, 0, 0, 15, 15)
    for block_top in (2, 12):
        canvas.fill(2, block_top, 13, block_top + 1, BLACK)
        for n in range(4):
            canvas.fill(2 + n * 3, block_top, 3 + n * 3, block_top, SILVER)
    canvas.fill(1, 5, 14, 10, NAVY)
    lit = (True, False, True, True)
    for n in range(4):
        canvas.fill(2 + n * 3, 7, 3 + n * 3, 8, LIME if lit[n] else GREEN)
    return canvas


# ---------------------------------------------------------------- the icon in shapes

class Shape:
    """A rectangle from (x0, y0) to (x1, y1), its corners rounded with `radius`."""

    def __init__(self, x0, y0, x1, y1, colour, radius=0.0):
        self.x0, self.y0, self.x1, self.y1 = x0, y0, x1, y1
        self.colour = colour
        self.radius = radius


def vector_icon():
    """The 32 pixel icon as shapes, painted in order: the housing with its raised edge, the
    terminal blocks with their screws, and the front plate with eight LEDs."""
    shapes = [
        Shape(2, 1, 30, 31, BLACK, 1.5),
        Shape(3, 2, 29, 30, SILVER, 0.8),
        Shape(4, 3, 29, 30, BLACK, 0.5),
        Shape(4, 3, 28, 29, GREY),
    ]
    for top in (4, 23):
        shapes.append(Shape(5, top, 27, top + 5, BLACK, 0.5))
        for n in range(4):
            x = 6 + n * 5
            shapes += [
                Shape(x, top + 1, x + 4, top + 4, GREY, 0.9),
                Shape(x, top + 1, x + 3.6, top + 3.6, SILVER, 0.9),
                Shape(x + 0.5, top + 1.4, x + 1.6, top + 1.9, WHITE, 0.25),
                Shape(x + 0.8, top + 2.2, x + 3.0, top + 2.8, BLACK),  # slot
            ]
    shapes += [
        Shape(5, 10, 27, 22, BLUE),
        Shape(6, 11, 27, 22, BLACK),
        Shape(6, 11, 26, 21, NAVY),
    ]
    lit = (True, False, True, True, False, True, False, False)
    for n in range(8):
        x = 7 + (n % 4) * 5
        y = 12 + (n // 4) * 5
        if lit[n]:
            shapes += [
                Shape(x, y, x + 4, y + 3, LIME, 0.7),
                Shape(x + 0.5, y + 0.5, x + 2.0, y + 1.2, WHITE, 0.3),
            ]
        else:
            shapes += [
                Shape(x, y, x + 4, y + 3, BLACK, 0.7),
                Shape(x, y, x + 4, y + 2.3, GREEN, 0.7),
            ]
    return shapes


VECTOR_GRID = 32


def overlap(a0, a1, p):
    """How much of the pixel span [p, p + 1) lies in [a0, a1)."""
    return max(0.0, min(a1, p + 1) - max(a0, p))


def inside_rounded(x, y, x0, y0, x1, y1, r):
    if not (x0 <= x < x1 and y0 <= y < y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


CORNER_SAMPLES = 16  # per side of a pixel that a rounded corner crosses


def coverage(shape, scale, px, py):
    """The part of pixel (px, py) the shape covers: exact along straight edges, sampled
    where a rounded corner crosses the pixel."""
    x0, y0, x1, y1 = (v * scale for v in (shape.x0, shape.y0, shape.x1, shape.y1))
    area = overlap(x0, x1, px) * overlap(y0, y1, py)
    r = shape.radius * scale
    if area == 0.0 or r == 0.0:
        return area
    near_side = px < x0 + r or px + 1 > x1 - r
    near_top_or_bottom = py < y0 + r or py + 1 > y1 - r
    if not (near_side and near_top_or_bottom):
        return area
    hits = 0
    for i in range(CORNER_SAMPLES):
        for j in range(CORNER_SAMPLES):
            if inside_rounded(px + (j + 0.5) / CORNER_SAMPLES, py + (i + 0.5) / CORNER_SAMPLES,
                              x0, y0, x1, y1, r):
                hits += 1
    return hits / (CORNER_SAMPLES * CORNER_SAMPLES)


def rasterise(shapes, size):
    """Paints the shapes over a transparent square of `size` pixels; rows of (r, g, b, a)."""
    scale = size / VECTOR_GRID
    # premultiplied red, green, blue and alpha, 0 to 1
    pixels = [[[0.0, 0.0, 0.0, 0.0] for _ in range(size)] for _ in range(size)]
    for shape in shapes:
        colour = [c / 255 for c in PALETTE[shape.colour]]
        for py in range(max(0, int(shape.y0 * scale)), min(size, int(shape.y1 * scale) + 1)):
            row = pixels[py]
            for px in range(max(0, int(shape.x0 * scale)), min(size, int(shape.x1 * scale) + 1)):
                a = coverage(shape, scale, px, py)
                if a > 0.0:
                    pixel = row[px]
                    for channel in range(3):
                        pixel[channel] = colour[channel] * a + pixel[channel] * (1 - a)
                    pixel[3] = a + pixel[3] * (1 - a)
    rows = []
    for row in pixels:
        line = []
        for r, g, b, a in row:
            if a == 0.0:
                line.append((0, 0, 0, 0))
            else:
                line.append(tuple(round(c / a * 255) for c in (r, g, b)) + (round(a * 255),))
        rows.append(line)
    return rows


def svg_text(shapes, size):
    def number(value):
        return f"{value:g}"

    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        "<!-- SPDX-License-Identifier: MIT -->",
        "<!-- The Quorvel icon, drawn by res/make_images.py. -->",
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
        f'viewBox="0 0 {VECTOR_GRID} {VECTOR_GRID}">',
    ]
    for shape in shapes:
        corner = f' rx="{number(shape.radius)}"' if shape.radius else ""
        lines.append(
            f'  <rect x="{number(shape.x0)}" y="{number(shape.y0)}" '
            f'width="{number(shape.x1 - shape.x0)}" height="{number(shape.y1 - shape.y0)}"'
            f'{corner} fill="#{"%02x%02x%02x" % PALETTE[shape.colour]}"/>')
    lines.append("</svg>")
    return ("\n".join(lines) + "\n").encode("ascii")


# ---------------------------------------------------------------- file formats

def palette_bytes():
    return b"".join(struct.pack("<4B", b, g, r, 0) for r, g, b in PALETTE)


def pixel_rows_4bpp(canvas):
    """Bottom-up rows of two pixels a byte, each row padded to a multiple of 4 bytes."""
    rows = []
    for y in reversed(range(canvas.height)):
        row = bytearray()
        line = [max(p, 0) for p in canvas.pixels[y]]  # transparent pixels are black
        if len(line) % 2:
            line.append(0)
        for x in range(0, len(line), 2):
            row.append((line[x] << 4) | line[x + 1])
        row.extend(b"\0" * (-len(row) % 4))
        rows.append(bytes(row))
    return b"".join(rows)


def mask_rows_1bpp(canvas):
    """Bottom-up AND mask: bit set where the desktop shows through."""
    rows = []
    for y in reversed(range(canvas.height)):
        row = bytearray((canvas.width + 7) // 8)
        for x, p in enumerate(canvas.pixels[y]):
            if p == TRANSPARENT:
                row[x // 8] |= 0x80 >> (x % 8)
        row.extend(b"\0" * (-len(row) % 4))
        rows.append(bytes(row))
    return b"".join(rows)


def info_header(width, height, image_size):
    # BITMAPINFOHEADER: size, width, height, planes, bits, BI_RGB, image size,
    # 2835 pixels a metre (72 dpi) both ways, 16 colours used, all important.
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, image_size, 2835, 2835,
                       16, 0)


def bmp_bytes(canvas):
    pixels = pixel_rows_4bpp(canvas)
    header = info_header(canvas.width, canvas.height, len(pixels)) + palette_bytes()
    offset = 14 + len(header)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return file_header + header + pixels


def ico_bytes(canvases):
    images = []
    for canvas in canvases:
        pixels = pixel_rows_4bpp(canvas)
        mask = mask_rows_1bpp(canvas)
        # An icon image's height counts the colour rows and the mask rows together.
        header = info_header(canvas.width, canvas.height * 2, len(pixels) + len(mask))
        images.append(header + palette_bytes() + pixels + mask)
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for canvas, image in zip(canvases, images):
        directory += struct.pack("<BBBBHHII", canvas.width % 256, canvas.height % 256, 16, 0, 1,
                                 4, len(image), offset)
        offset += len(image)
    return directory + b"".join(images)


def png_bytes(rows):
    """An 8-bit RGBA PNG of rows of (r, g, b, a)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = bytearray()
    for line in rows:
        raw.append(0)  # no filter
        for pixel in line:
            raw.extend(pixel)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def rgba_rows(canvas):
    return [[(0, 0, 0, 0) if p == TRANSPARENT else PALETTE[p] + (255,) for p in line]
            for line in canvas.pixels]


PIXEL_ICON_SIZES = (16, 32)
DRAWN_ICON_SIZES = (48, 64, 128, 256)
SVG_SIZE = 256  # the size the SVG asks for; it scales to any other


def theme_icon(size_folder, name):
    return os.path.join("hicolor", size_folder, "apps", name)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    icon_32 = draw_icon_32()
    icon_16 = draw_icon_16()
    shapes = vector_icon()
    outputs = {
        "icon128.ico": ico_bytes([icon_32, icon_16]),
        "bitmap129.bmp": bmp_bytes(draw_logo()),
        theme_icon("scalable", "quorvel.svg"): svg_text(shapes, SVG_SIZE),
    }
    for size, canvas in zip(PIXEL_ICON_SIZES, (icon_16, icon_32)):
        outputs[theme_icon(f"{size}x{size}", "quorvel.png")] = png_bytes(rgba_rows(canvas))
    for size in DRAWN_ICON_SIZES:
        outputs[theme_icon(f"{size}x{size}", "quorvel.png")] = png_bytes(rasterise(shapes, size))
    for name, data in outputs.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as file:
            file.write(data)


if __name__ == "__main__":
    main()
