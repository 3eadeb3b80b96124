#!/usr/bin/env python3
"""Draws the saver picture (zimro.bmp) and the program icon (zimro.ico).

Both files are generated so that the artwork can be changed in one place and
rebuilt byte for byte: nothing here depends on the clock, the locale or any
random source. Run it from anywhere; it writes next to itself.
"""

import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent

PICTURE_WIDTH = 400
PICTURE_HEIGHT = 119

# The saver finds nothing of the picture on its black screen if the picture
# itself contains black, so every colour below stays well clear of it.
CORNER_TOP_LEFT = (28, 36, 112)
CORNER_TOP_RIGHT = (104, 30, 120)
CORNER_BOTTOM_LEFT = (14, 92, 108)
CORNER_BOTTOM_RIGHT = (132, 40, 72)

LETTER_TOP = (255, 226, 96)
LETTER_BOTTOM = (246, 128, 40)
LETTER_HIGHLIGHT = (255, 248, 200)
LETTER_SHADE = (178, 70, 24)
OUTLINE = (36, 18, 48)
SHADOW = (24, 14, 40)

FRAME_WIDTH = 2
FRAME_TINT = 0.72  # share of white mixed into the background under the frame

# A bold blocky face: strokes are two cells thick, the diagonal of the Z three.
GLYPHS = {
    "Z": [
        "#######",
        "#######",
        "....###",
        "...###.",
        "..###..",
        ".###...",
        "#######",
        "#######",
    ],
    "I": [
        "######",
        "######",
        "..##..",
        "..##..",
        "..##..",
        "..##..",
        "######",
        "######",
    ],
    "M": [
        "##....##",
        "###..###",
        "########",
        "##.##.##",
        "##....##",
        "##....##",
        "##....##",
        "##....##",
    ],
    "R": [
        "######.",
        "#######",
        "##...##",
        "#######",
        "######.",
        "##.###.",
        "##..###",
        "##...##",
    ],
    "O": [
        ".#####.",
        "#######",
        "##...##",
        "##...##",
        "##...##",
        "##...##",
        "#######",
        ".#####.",
    ],
}

WORD = "ZIMRO"
CELL = 8          # pixels per glyph cell
LETTER_GAP = 12   # pixels between letters
SHADOW_OFFSET = 4
BEVEL = 2         # width of the lit and shaded edges of each letter


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def background(x, y):
    u = x / (PICTURE_WIDTH - 1)
    v = y / (PICTURE_HEIGHT - 1)
    top = mix(CORNER_TOP_LEFT, CORNER_TOP_RIGHT, u)
    bottom = mix(CORNER_BOTTOM_LEFT, CORNER_BOTTOM_RIGHT, u)
    return mix(top, bottom, v)


def word_mask():
    """Returns the set of (x, y) pixels covered by the word, and its box."""
    widths = [len(GLYPHS[c][0]) * CELL for c in WORD]
    rows = len(GLYPHS[WORD[0]])
    total = sum(widths) + LETTER_GAP * (len(WORD) - 1)
    height = rows * CELL
    # Centre the word a little up and left, so that its shadow is centred too.
    left = (PICTURE_WIDTH - total - SHADOW_OFFSET) // 2
    top = (PICTURE_HEIGHT - height - SHADOW_OFFSET) // 2
    mask = set()
    x0 = left
    for letter, width in zip(WORD, widths):
        for row, line in enumerate(GLYPHS[letter]):
            for col, cell in enumerate(line):
                if cell != "#":
                    continue
                for dy in range(CELL):
                    for dx in range(CELL):
                        mask.add((x0 + col * CELL + dx, top + row * CELL + dy))
        x0 += width + LETTER_GAP
    return mask, top, height


def grow(mask, radius):
    return {(x + dx, y + dy) for x, y in mask
            for dx in range(-radius, radius + 1)
            for dy in range(-radius, radius + 1)}


def draw_picture():
    """Returns the picture as rows of (r, g, b), top row first."""
    pixels = [[background(x, y) for x in range(PICTURE_WIDTH)]
              for y in range(PICTURE_HEIGHT)]

    def put(points, colour_at):
        for x, y in points:
            if 0 <= x < PICTURE_WIDTH and 0 <= y < PICTURE_HEIGHT:
                pixels[y][x] = colour_at(x, y)

    letters, top, height = word_mask()
    outline = grow(letters, 1)
    shadow = {(x + SHADOW_OFFSET, y + SHADOW_OFFSET) for x, y in outline}

    put(shadow, lambda x, y: mix(background(x, y), SHADOW, 0.7))
    put(outline, lambda x, y: OUTLINE)

    def letter_colour(x, y):
        if any((x - d, y) not in letters or (x, y - d) not in letters
               for d in range(1, BEVEL + 1)):
            return LETTER_HIGHLIGHT
        if any((x + d, y) not in letters or (x, y + d) not in letters
               for d in range(1, BEVEL + 1)):
            return LETTER_SHADE
        return mix(LETTER_TOP, LETTER_BOTTOM, (y - top) / (height - 1))

    put(letters, letter_colour)

    for y in range(PICTURE_HEIGHT):
        for x in range(PICTURE_WIDTH):
            edge = min(x, y, PICTURE_WIDTH - 1 - x, PICTURE_HEIGHT - 1 - y)
            if edge < FRAME_WIDTH:
                pixels[y][x] = mix(background(x, y), (255, 255, 255), FRAME_TINT)
            elif edge == FRAME_WIDTH:
                # A darker line just inside the frame lifts it off the gradient.
                pixels[y][x] = mix(background(x, y), OUTLINE, 0.5)

    assert all(p != (0, 0, 0) for row in pixels for p in row)
    return pixels


def bmp_bytes(pixels):
    width, height = len(pixels[0]), len(pixels)
    row_size = width * 3
    assert row_size % 4 == 0
    image_size = row_size * height
    offset = 14 + 40
    data = bytearray()
    data += struct.pack("<2sIHHI", b"BM", offset + image_size, 0, 0, offset)
    data += struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0,
                        image_size, 0, 0, 0, 0)
    for row in reversed(pixels):  # bottom-up
        for r, g, b in row:
            data += bytes((b, g, r))
    return bytes(data)


# The standard 16-colour VGA palette in the order Windows uses.
VGA_PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, YELLOW, BLUE, WHITE = 0, 4, 11, 12, 15

ICON_SIZE = 32
ICON_Z = [
    "##########",
    "##########",
    "......####",
    ".....####.",
    "....####..",
    "...####...",
    "..####....",
    ".####.....",
    "##########",
    "##########",
]


def draw_icon():
    """Returns 32 rows of palette indices (None = transparent), top first."""
    size = ICON_SIZE
    icon = [[None] * size for _ in range(size)]

    # A rounded tile: a white rim around a blue face that darkens towards
    # the bottom through a checkered band, the usual way to blend two of
    # sixteen colours.
    radius = 6
    rim = 2
    for y in range(1, size - 1):
        for x in range(1, size - 1):
            cx = min(max(x, 1 + radius), size - 2 - radius)
            cy = min(max(y, 1 + radius), size - 2 - radius)
            d2 = (x - cx) ** 2 + (y - cy) ** 2
            if d2 > radius * radius:
                continue
            if (d2 > (radius - rim) ** 2 or min(x, y) < 1 + rim
                    or max(x, y) > size - 2 - rim):
                icon[y][x] = WHITE
            elif y < 14 or (y < 18 and (x + y) % 2 == 0):
                icon[y][x] = BLUE
            else:
                icon[y][x] = NAVY

    scale = 2
    z_width = len(ICON_Z[0]) * scale
    z_height = len(ICON_Z) * scale
    left = (size - z_width) // 2
    top = (size - z_height) // 2
    z = {(left + col * scale + dx, top + row * scale + dy)
         for row, line in enumerate(ICON_Z)
         for col, cell in enumerate(line) if cell == "#"
         for dx in range(scale) for dy in range(scale)}
    for x, y in grow(z, 1) | {(x + 1, y + 1) for x, y in grow(z, 1)}:
        if icon[y][x] not in (None, WHITE):
            icon[y][x] = BLACK
    for x, y in z:
        lit = (x - 1, y) not in z or (x, y - 1) not in z
        icon[y][x] = WHITE if lit else YELLOW
    return icon


def ico_bytes(icon):
    size = len(icon)
    xor_row = size // 2          # two pixels per byte
    and_row = ((size + 31) // 32) * 4
    xor = bytearray()
    mask = bytearray()
    for row in reversed(icon):  # bottom-up, like any DIB
        for x in range(0, size, 2):
            hi = row[x] or 0
            lo = row[x + 1] or 0
            xor.append((hi << 4) | lo)
        bits = 0
        for x, index in enumerate(row):
            if index is None:
                bits |= 1 << (size - 1 - x)
        mask += bits.to_bytes(and_row, "big")
    assert len(xor) == xor_row * size
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in VGA_PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0,
                         len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main():
    (HERE / "zimro.bmp").write_bytes(bmp_bytes(draw_picture()))
    (HERE / "zimro.ico").write_bytes(ico_bytes(draw_icon()))


if __name__ == "__main__":
    main()
