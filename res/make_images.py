#!/usr/bin/env python3
"""Draws the program's pictures and writes them byte by byte.

  icon128.ico    the program icon: 32 x 32 and 16 x 16, 16 colours, with AND masks
  bitmap129.bmp  the logo of the setup area: 140 x 74, 16 colours, 4 bpp, uncompressed
  quorvel.png    the icon at 64 x 64 for desktop menus

Run from anywhere: python3 res/make_images.py  (writes next to this script).
Standard library only, so the pictures can be redrawn on any machine.
"""

import os
import struct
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

    def scaled(self, factor):
        result = Canvas(self.width * factor, self.height * factor, 0)
        for y in range(result.height):
            for x in range(result.width):
                result.pixels[y][x] = self.pixels[y // factor][x // factor]
        return result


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


def png_bytes(canvas):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = bytearray()
    for line in canvas.pixels:
        raw.append(0)  # no filter
        for p in line:
            raw.extend((0, 0, 0, 0) if p == TRANSPARENT else PALETTE[p] + (255,))
    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    icon_32 = draw_icon_32()
    outputs = {
        "icon128.ico": ico_bytes([icon_32, draw_icon_16()]),
        "bitmap129.bmp": bmp_bytes(draw_logo()),
        "quorvel.png": png_bytes(icon_32.scaled(2)),
    }
    for name, data in outputs.items():
        with open(os.path.join(here, name), "wb") as file:
            file.write(data)


if __name__ == "__main__":
    main()
