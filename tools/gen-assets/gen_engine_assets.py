#!/usr/bin/env python3
"""Draws and synthesises the engine's default assets.

Everything here is made by this script: the logo images (the logo is also
the placeholder image "pixie/images/logo/default.png"), the virtual-pad
sheet and its frame table, the button image, the transition tile sheets,
the diagonal gradient and the typing click (embedded into the program as
named resources through pixie/system/PxEngineResourceData.h), the beep and
the splash jingle
(assets/pixie/sounds, encoded with oggenc from vorbis-tools), and the two
engine fonts, taken from Debian's fonts-dejavu-core and given the engine's
family names (assets/pixie/fonts).

    tools/gen-assets/gen_engine_assets.py [repository root]
"""
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
DEJAVU = "/usr/share/fonts/truetype/dejavu"

# ---------------------------------------------------------------- PNG writing


def png(width, height, color_type, rows, palette=None, transparency=None, depth=8):
    """rows: one bytes object per row, already in the colour type's layout."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, 0))
    if palette is not None:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
        if transparency is not None:
            out += chunk(b"tRNS", bytes(transparency))
    return out + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


# ---------------------------------------------------------------- shapes

# The five pieces of the logo in its 100x100 box, as the logo drawing uses them.
LOGO = [
    (0x00B922, [(50, 13), (51, 13), (87, 50), (87, 51), (51, 87), (50, 87), (13, 51), (13, 50)]),
    (0xFFC132, [(0, 0), (25, 0), (50, 13), (13, 50), (0, 25)]),
    (0xF5274E, [(100, 0), (75, 0), (51, 13), (87, 50), (100, 25)]),
    (0x3641FF, [(0, 100), (25, 100), (50, 87), (13, 51), (0, 75)]),
    (0x04CDFB, [(100, 100), (75, 100), (51, 87), (87, 51), (100, 75)]),
]


def inside(poly, x, y):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def logo_png():
    palette = [(0, 0, 0)] + [((c >> 16) & 255, (c >> 8) & 255, c & 255) for c, _ in LOGO]
    rows = []
    for y in range(100):
        row = bytearray(100)
        for x in range(100):
            for index, (_, poly) in enumerate(LOGO):
                if inside(poly, x + 0.5, y + 0.5):
                    row[x] = index + 1
                    break
        rows.append(row)
    return png(100, 100, 3, rows, palette, [0] + [255] * len(LOGO))


def logo_light_png():
    rows = []
    for y in range(64):
        row = bytearray()
        for x in range(64):
            d = math.hypot(x - 31.5, y - 31.5) / 32.0
            a = max(0.0, 1.0 - d) ** 2
            row += bytes((210, 240, 255, int(a * 200)))
        rows.append(row)
    return png(64, 64, 6, rows)


def logo_corners_png():
    rows = []
    for y in range(64):
        row = bytearray()
        for x in range(64):
            edge = min(x, y, 63 - x, 63 - y)
            near_corner = min(x, 63 - x) < 14 and min(y, 63 - y) < 14
            on = near_corner and edge < 3
            row += bytes((255, 255)) if on else bytes((0, 0))
        rows.append(row)
    return png(64, 64, 4, rows)


def cursor_cross_png():
    """An 11 x 11 cross: a white line each way through the centre, outlined in black."""
    rows = []
    for y in range(11):
        row = bytearray()
        for x in range(11):
            if x == 5 or y == 5:
                row += bytes((255, 255, 255, 255))
            elif abs(x - 5) == 1 or abs(y - 5) == 1:
                row += bytes((0, 0, 0, 255))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(row)
    return png(11, 11, 6, rows)


# Frames of the virtual pad sheet: name, x, y, width, height (the frame table).
PAD_FRAMES = [
    ("base", 266, 46, 84, 84), ("thumb", 266, 131, 52, 52),
    ("a", 0, 0, 132, 45), ("b", 0, 46, 132, 45), ("c", 0, 92, 132, 45), ("down", 0, 138, 132, 45),
    ("left", 133, 0, 132, 45), ("right", 133, 46, 132, 45), ("up", 133, 92, 132, 45),
    ("x", 266, 0, 132, 45), ("y", 133, 138, 132, 45),
]

# 5x7 glyphs for the button letters.
GLYPHS = {
    "a": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "b": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "c": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "x": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
}


def virtual_input_png():
    w, h = 399, 183
    px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def put(x, y, c):
        if 0 <= x < w and 0 <= y < h:
            px[y][x] = c

    for name, fx, fy, fw, fh in PAD_FRAMES:
        cx, cy = fx + fw / 2, fy + fh / 2
        if name in ("base", "thumb"):
            r = fw / 2
            for y in range(fy, fy + fh):
                for x in range(fx, fx + fw):
                    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                    if d <= r:
                        shade = 90 if name == "base" else 200
                        put(x, y, (shade, shade, shade + 30, 150 if d < r - 2 else 230))
            continue
        for y in range(fy, fy + fh):
            for x in range(fx, fx + fw):
                corner = min(x - fx, fx + fw - 1 - x) < 6 and min(y - fy, fy + fh - 1 - y) < 6
                dx, dy = min(x - fx, fx + fw - 1 - x), min(y - fy, fy + fh - 1 - y)
                if corner and math.hypot(6 - dx, 6 - dy) > 6:
                    continue
                border = dx < 2 or dy < 2
                put(x, y, (230, 230, 240, 230) if border else (60, 64, 90, 170))
        if name in GLYPHS:
            scale = 4
            gx, gy = int(cx - 10), int(cy - 14)
            for j, line in enumerate(GLYPHS[name]):
                for i, bit in enumerate(line):
                    if bit == "1":
                        for yy in range(scale):
                            for xx in range(scale):
                                put(gx + i * scale + xx, gy + j * scale + yy, (255, 255, 255, 255))
        else:  # an arrow for the directions
            for y in range(fy + 8, fy + fh - 8):
                for x in range(fx + 40, fx + fw - 40):
                    u, v = (x - cx) / 14.0, (y - cy) / 14.0
                    t = {"up": (u, -v), "down": (u, v), "left": (v, -u), "right": (v, u)}[name]
                    # Widest at the tail, closing to the tip.
                    if -1 <= t[1] <= 1 and abs(t[0]) <= (1 - t[1]) / 2 * 0.9:
                        put(x, y, (255, 255, 255, 255))
    rows = [b"".join(bytes(c) for c in row) for row in px]
    return png(w, h, 6, rows)


def virtual_input_data():
    return "".join("%s = %d %d %d %d\n" % f for f in PAD_FRAMES).encode()


# ---------------------------------------------------------------- widget images


def rgba_png(width, height, pixel):
    """pixel(x, y) -> (r, g, b, a)."""
    return png(width, height, 6, [bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height)])


# The button's three 80x20 frames, top to bottom: normal, highlight, pressed.
BUTTON_FACES = [(0xC0, 0xC0, 0xC0), (0xD3, 0xD3, 0xD3), (0xA1, 0xA1, 0xA1)]


def button_png():
    def pixel(x, y):
        frame, fy = divmod(y, 20)
        w, h = 80, 20
        edge_x, edge_y = x in (0, w - 1), fy in (0, h - 1)
        if edge_x and edge_y:
            return (0, 0, 0, 0)  # rounded-off corners
        if edge_x or edge_y:
            return (0, 0, 0, 255)  # outline
        face = BUTTON_FACES[frame]
        light = tuple(min(255, c + 0x30) for c in face)
        dark = tuple(max(0, c - 0x40) for c in face)
        top_left, bottom_right = (dark, light) if frame == 2 else (light, dark)
        if x == 1 or fy == 1:
            return top_left + (255,)
        if x == w - 2 or fy == h - 2:
            return bottom_right + (255,)
        return face + (255,)
    return rgba_png(80, 60, pixel)


def diagonal_gradient_png():
    """White, opaque up to the diagonal x + y = 254, clear from x + y = 318."""
    return rgba_png(318, 128, lambda x, y: (255, 255, 255, max(0, min(255, 255 - 4 * (x + y - 254)))))


def circle_radius(k):
    # About 2 pixels a frame up to 15 in frame 8, then about 1 until the corners are covered.
    return 15.0 * k / 8.0 if k <= 8 else 15.0 + (k - 8) * (16 * math.sqrt(2) - 15.0) / 8.0


TILE_SHAPES = {
    "Square": lambda k, dx, dy: max(dx, dy) < k,
    "Diamond": lambda k, dx, dy: dx + dy < 2 * k,
    "Circle": lambda k, dx, dy: k == 16 or math.hypot(dx, dy) < circle_radius(k),
}


def tile_sheet_png(inside_tile):
    """17 frames of 32x32 in one row, frame 0 empty, frame 16 full, white or clear."""
    def pixel(x, y):
        k, fx = divmod(x, 32)
        on = k > 0 and inside_tile(k, abs(fx - 15.5), abs(y - 15.5))
        return (255, 255, 255, 255 if on else 0)
    return rgba_png(544, 32, pixel)


def typing_click(t):
    # A short dry tick: a falling pitch under a fast decay, with a little noise.
    env = math.exp(-t * 90.0)
    noise = ((int(t * 44100) * 1103515245 + 12345) >> 8) % 2000 / 1000.0 - 1.0
    return 0.6 * env * (math.sin(2 * math.pi * (1800 - 9000 * t) * t) + 0.25 * noise)


def ogg_bytes(samples, sample, serial):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "clip.ogg")
        write_ogg(path, samples / 44100.0, sample, samples=samples, serial=serial)
        return open(path, "rb").read()


# ---------------------------------------------------------------- sounds


def write_ogg(path, seconds, sample, samples=None, serial=None):
    rate = 44100
    frames = bytearray()
    for i in range(int(seconds * rate) if samples is None else samples):
        v = max(-1.0, min(1.0, sample(i / rate)))
        frames += struct.pack("<h", int(v * 30000))
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "sound.wav")
        with wave.open(wav, "wb") as f:
            f.setnchannels(1)
            f.setsampwidth(2)
            f.setframerate(rate)
            f.writeframes(bytes(frames))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        fixed = [] if serial is None else ["-s", str(serial)]  # a fixed stream serial gives the same bytes each run
        subprocess.run(["oggenc", "-Q", "-q", "3"] + fixed + ["-o", path, wav], check=True)


def beep(t):
    env = min(1.0, t / 0.005) * max(0.0, 1.0 - t / 0.09)
    return 0.5 * env * math.sin(2 * math.pi * 880 * t)


# One rising note per logo piece, at the times the pieces appear, then a chord.
JINGLE_NOTES = [(0.041, 523.25), (0.184, 659.25), (0.334, 783.99), (0.495, 987.77), (0.636, 1046.5)]


def jingle(t):
    v = 0.0
    for start, freq in JINGLE_NOTES:
        if t >= start:
            u = t - start
            env = min(1.0, u / 0.01) * math.exp(-u * (6.0 if start < 0.6 else 1.6))
            v += 0.22 * env * (math.sin(2 * math.pi * freq * u) + 0.3 * math.sin(4 * math.pi * freq * u))
    return v


# ---------------------------------------------------------------- fonts


def rename_font(src, dst, family, subfamily="Regular"):
    """Copies a TrueType font under a new family name (name table rebuilt)."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
    sys.dont_write_bytecode = True
    import fonts
    with open(src, "rb") as f:
        data = fonts.rename_font(f.read(), family, subfamily)
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    open(dst, "wb").write(data)


# ---------------------------------------------------------------- debugger overlay images

# Each debugger image is drawn as a character grid. In grey + alpha images '#'
# is white, 'o' black, '+' mid grey, '.' clear; RGBA images add colour keys.
GREY_KEYS = {".": (0, 0), "#": (255, 255), "o": (0, 255), "+": (160, 255), ":": (255, 120)}
RGBA_KEYS = {".": (0, 0, 0, 0), "#": (255, 255, 255, 255), "o": (0, 0, 0, 255), "+": (160, 160, 160, 255),
             "r": (230, 60, 60, 255), "g": (80, 200, 90, 255), "b": (70, 130, 230, 255),
             "y": (250, 210, 60, 255), "p": (230, 120, 220, 255)}


def grid_png(lines, kind):
    """kind: "ga" (grey + alpha), "rgba", or "bit" (1-bit grey: '#' white, anything else black)."""
    width, height = len(lines[0]), len(lines)
    assert all(len(line) == width for line in lines), lines
    if kind == "bit":
        rows = []
        for line in lines:
            bits = [1 if c == "#" else 0 for c in line] + [0] * 7
            rows.append(bytes(sum(bits[i + k] << (7 - k) for k in range(8)) for i in range(0, width, 8)))
        return png(width, height, 0, rows, depth=1)
    keys, color_type = (GREY_KEYS, 4) if kind == "ga" else (RGBA_KEYS, 6)
    return png(width, height, color_type, [b"".join(bytes(keys[c]) for c in line) for line in lines])


DEBUGGER_IMAGES = [
    # (variable, class's dotted name, format, grid)
    ("kGraphicArrowLeft", "pixie.system.debug.GraphicArrowLeft", "ga", [
        "...........", ".....#.....", "....##.....", "...###.....", "..#######..", ".########..",
        "..#######..", "...###.....", "....##.....", ".....#.....", "..........."]),
    ("kGraphicArrowRight", "pixie.system.debug.GraphicArrowRight", "ga", [
        "...........", ".....#.....", ".....##....", ".....###...", "..#######..", "..########.",
        "..#######..", ".....###...", ".....##....", ".....#.....", "..........."]),
    ("kGraphicBitmapLog", "pixie.system.debug.GraphicBitmapLog", "ga", [
        "###########", "#.........#", "#.##......#", "#.##......#", "#.....#...#", "#....###..#",
        "#...#####.#", "#..########", "#.#########", "#.........#", "###########"]),
    ("kGraphicCloseButton", "pixie.system.debug.GraphicCloseButton", "ga", [
        "##....##", "###..###", ".######.", "..####..", "..####..", ".######.", "###..###", "##....##"]),
    ("kGraphicConsole", "pixie.system.debug.GraphicConsole", "ga", [
        "###########", "#+++++++++#", "#.........#", "#.#.......#", "#..#......#", "#...#.....#",
        "#..#......#", "#.#..####.#", "#.........#", "#.........#", "###########"]),
    ("kGraphicDrawDebug", "pixie.system.debug._PxDebugger.GraphicDrawDebug", "ga", [
        "##.##.##.##", "#.........#", "...........", "#..#####..#", "#..#...#..#", "...#...#...",
        "#..#...#..#", "#..#####..#", "...........", "#.........#", "##.##.##.##"]),
    ("kGraphicEraserTool", "pixie.system.debug.interaction.tools._Eraser.GraphicEraserTool", "ga", [
        "......###..", ".....#####.", "....#######", "...#######.", "..#:#####..", ".#:::###...",
        "#:::::#....", ".#:::#.....", "..#:#......", "...#.......", "..........."]),
    ("kGraphicPixie", "pixie.system.debug._PxDebugger.GraphicPixie", "rgba", [
        ".....yy.....", ".....yy.....", "....yyyy....", "pp..yyyy..pp", ".pppyyyyppp.", "..ppy##ypp..",
        "..ppy##ypp..", ".pppyyyyppp.", "pp..yyyy..pp", "....yyyy....", ".....yy.....", ".....yy....."]),
    ("kGraphicInteractive", "pixie.system.debug.GraphicInteractive", "ga", [
        "#..........", "##.........", "#o#........", "#oo#.......", "#ooo#......", "#oooo#.....",
        "#ooooo#....", "#ooo####...", "#o#o#......", "##..#o#....", ".....##...."]),
    ("kGraphicLog", "pixie.system.debug.GraphicLog", "rgba", [
        "...........", ".#########.", "...........", ".rrrrrr....", "...........", ".#######...",
        "...........", ".yyyyyyyy..", "...........", ".#####.....", "..........."]),
    ("kGraphicMaximizeButton", "pixie.system.debug.stats._Stats.GraphicMaximizeButton", "ga", [
        "##########", "##########", "#........#", "#........#", "#........#", "#........#",
        "#........#", "#........#", "#........#", "##########"]),
    ("kGraphicMinimizeButton", "pixie.system.debug.stats._Stats.GraphicMinimizeButton", "ga", [
        "..........", "..........", "..........", "..........", "..........", "..........",
        "..........", "##########", "##########", ".........."]),
    ("kGraphicMoverTool", "pixie.system.debug.interaction.tools._Mover.GraphicMoverTool", "ga", [
        ".....#.....", "....###....", "...#.#.#...", ".....#.....", ".#...#...#.", "###########",
        ".#...#...#.", ".....#.....", "...#.#.#...", "....###....", ".....#....."]),
    ("kGraphicStats", "pixie.system.debug.GraphicStats", "rgba", [
        "...........", "........b..", "........b..", "........b..", ".....g..b..", ".....g..b..",
        "..r..g..b..", "..r..g..b..", "..r..g..b..", "###########", "..........."]),
    ("kGraphicTransformCursorDefault", "pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorDefault",
     "rgba", [
        "o..........", "oo.........", "o#o........", "o##o.......", "o###o......", "o####o.....",
        "o#####o....", "o###oooo...", "o#o#o......", "oo.o#o.....", "....oo....."]),
    ("kGraphicTransformCursorRotate", "pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorRotate",
     "bit", [
        "...####...", "..#....#..", ".#......#.", "#........#", "#........#", "#........#",
        "#......###", ".#......#.", "..#.......", "...##....."]),
    ("kGraphicTransformCursorScaleX", "pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleX",
     "ga", [
        "..........", "..........", "..........", ".#......#.", "##########", "##########",
        ".#......#.", "..........", "..........", ".........."]),
    ("kGraphicTransformCursorScaleXY",
     "pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleXY", "rgba", [
        "oooo......", "o##o......", "o#oo......", "oo#o......", "...o#o....", "....o#o...",
        "......o#oo", "......oo#o", "......o##o", "......oooo"]),
    ("kGraphicTransformCursorScaleY", "pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleY",
     "rgba", [
        "....oo....", "...o##o...", "..o####o..", "....##....", "....##....", "....##....",
        "....##....", "..o####o..", "...o##o...", "....oo...."]),
    ("kGraphicTransformTool", "pixie.system.debug.interaction.tools._Transform.GraphicTransformTool", "rgba", [
        "bbb.....bbb", "b#b.....b#b", "bbb#####bbb", "..#.....#..", "..#.....#..", "..#.....#..",
        "..#.....#..", "..#.....#..", "bbb#####bbb", "b#b.....b#b", "bbb.....bbb"]),
    ("kGraphicWatch", "pixie.system.debug.GraphicWatch", "rgba", [
        "...........", "...........", "...ooooo...", "..o#####o..", ".o##bbb##o.", "o##bbobb##o",
        ".o##bbb##o.", "..o#####o..", "...ooooo...", "...........", "..........."]),
    ("kGraphicWindowHandle", "pixie.system.debug._Window.GraphicWindowHandle", "ga", [
        ".........#", "..........", ".......#.#", "..........", ".....#.#.#", "..........",
        "...#.#.#.#", "..........", ".#.#.#.#.#", ".........."]),
]


# Further names of a resource above: the placeholder a sprite without an
# image shows is the logo, under the asset key sprites ask for.
ALIASES = [("pixie/images/logo/default.png", "kGraphicLogo")]


def debugger_resource_name(dotted):
    return "__ASSET__:bitmap_" + dotted.replace(".", "_")


# ---------------------------------------------------------------- output


def c_array(name, data):
    lines = []
    for i in range(0, len(data), 20):
        lines.append("    " + ",".join("0x%02x" % b for b in data[i:i + 20]) + ",")
    return "static const uint8_t %s[%d] = {\n%s\n};\n" % (name, len(data), "\n".join(lines))


def main():
    resources = [
        ("kVirtualInputData", "__ASSET__:file_pixie_system_VirtualInputData", virtual_input_data()),
        ("kGraphicVirtualInput", "__ASSET__:bitmap_pixie_system_GraphicVirtualInput", virtual_input_png()),
        ("kGraphicLogo", "__ASSET__:bitmap_pixie_system_GraphicLogo", logo_png()),
        ("kGraphicLogoLight", "__ASSET__:bitmap_pixie_system__PxPreloader_GraphicLogoLight", logo_light_png()),
        ("kGraphicLogoCorners", "__ASSET__:bitmap_pixie_system__PxPreloader_GraphicLogoCorners", logo_corners_png()),
        ("kGraphicCursorCross", "__ASSET__:bitmap_pixie_system_debug_interaction_tools_GraphicCursorCross",
         cursor_cross_png()),
        ("kGraphicButton", "pixie/images/ui/button.png", button_png()),
        ("kGraphicDiagonalGradient", "pixie/images/transitions/diagonal_gradient.png", diagonal_gradient_png()),
    ] + [("kGraphicTransTile" + name, "__ASSET__:bitmap_pixie_addons_transition_GraphicTransTile" + name,
          tile_sheet_png(test)) for name, test in TILE_SHAPES.items()] + [
        ("kTypeSound", "__ASSET__:sound_pixie_addons_text_TypeSound", ogg_bytes(2251, typing_click, 0x7E3D)),
    ] + [(var, debugger_resource_name(dotted), grid_png(lines, kind)) for var, dotted, kind, lines in DEBUGGER_IMAGES]
    header = ["// Generated by tools/gen-assets/gen_engine_assets.py: the engine's embedded resources.",
              "// Do not edit; run the script again instead.", "#pragma once", "", "#include <cstddef>",
              "#include <cstdint>", "", "namespace pixie::engine_resources {", ""]
    for var, _, data in resources:
        header.append(c_array(var, data))
    header.append("struct Entry {\n  const char* name;\n  const uint8_t* data;\n  size_t size;\n};\n")
    header.append("static const Entry kAll[] = {")
    for var, name, _ in resources:
        header.append('    {"%s", %s, sizeof %s},' % (name, var, var))
    for name, var in ALIASES:
        header.append('    {"%s", %s, sizeof %s},' % (name, var, var))
    header.append("};\n\n}  // namespace pixie::engine_resources\n")
    open(os.path.join(ROOT, "pixie/system/PxEngineResourceData.h"), "w").write("\n".join(header))
    preview = os.environ.get("PX_ASSET_PREVIEW")  # a folder to see the images in
    if preview:
        for var, name, data in resources:
            ext = {"kVirtualInputData": ".txt", "kTypeSound": ".ogg"}.get(var, ".png")
            open(os.path.join(preview, var + ext), "wb").write(data)

    sounds = os.path.join(ROOT, "assets/pixie/sounds")
    write_ogg(os.path.join(sounds, "beep.ogg"), 0.1, beep)
    write_ogg(os.path.join(sounds, "pixie.ogg"), 2.4, jingle)

    fonts = os.path.join(ROOT, "assets/pixie/fonts")
    rename_font(os.path.join(DEJAVU, "DejaVuSans.ttf"), os.path.join(fonts, "pixie-sans-small.ttf"), "Pixie Sans Small")
    rename_font(os.path.join(DEJAVU, "DejaVuSansMono.ttf"), os.path.join(fonts, "pixie-mono.ttf"), "Pixie Mono")
    shutil.copy("/usr/share/doc/fonts-dejavu-core/copyright", os.path.join(fonts, "LICENSE-DejaVu.txt"))
    print("engine assets written under", ROOT)


if __name__ == "__main__":
    main()
