"""The note colour editor's pictures under images/noteColorMenu/ (copy and
paste buttons, the palette, the hue and saturation wheel, and the channel
icons of both skins) and the pixel note skin under images/pixelUI/noteSkins/
(a 4 x 5 grid of 17-pixel cells: receptors, heads and pressed, pressed,
confirm, confirm; and its 4 x 2 grid of hold pieces and ends), drawn as the
same red/green/blue masks as the normal skin."""
import colorsys
import math

import cairo
import numpy as np
from PIL import Image

from core import canvas, rgb, rounded_rect
from notes import draw_arrow, RED, GREEN, BLUE

IMG = "assets/shared/images/"
CELL = 17
SLATE = (rgb(0x8796B0), rgb(0xC9D3E6), rgb(0x1E2233))
DIM = (0.25, 0.25, 0.3, 1)


def button(kind):
    surf, ctx = canvas(64, 64)
    rounded_rect(ctx, 2, 2, 60, 60, 12)
    ctx.set_source_rgba(0.1, 0.08, 0.16, 0.85)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(4)
    if kind == "copy":
        rounded_rect(ctx, 14, 12, 26, 30, 4)
        ctx.stroke()
        rounded_rect(ctx, 24, 22, 26, 30, 4)
        ctx.fill()
    else:
        rounded_rect(ctx, 14, 14, 36, 38, 5)
        ctx.stroke()
        rounded_rect(ctx, 24, 9, 16, 10, 3)
        ctx.fill()
        ctx.move_to(22, 30)
        ctx.line_to(42, 30)
        ctx.move_to(22, 40)
        ctx.line_to(36, 40)
        ctx.stroke()
    return surf


def palette():
    """18 x 6 opaque swatches: five rows of hues from light to dark, then greys."""
    cols, rows = 18, 6
    img = Image.new("RGBA", (cols, rows))
    for y in range(rows - 1):
        light = [0.8, 0.65, 0.5, 0.35, 0.2][y]
        for x in range(cols):
            r, g, b = colorsys.hls_to_rgb(x / cols, light, 0.9)
            img.putpixel((x, y), (round(r * 255), round(g * 255), round(b * 255), 255))
    for x in range(cols):
        v = round(255 * x / (cols - 1))
        img.putpixel((x, rows - 1), (v, v, v, 255))
    return img


def color_wheel():
    """Hue 0 (red) straight up, growing clockwise; saturation 0 at the centre
    and 1 on the rim; full brightness (the screen tints it darker)."""
    n = 360
    ys, xs = np.mgrid[0:n, 0:n].astype(np.float64) + 0.5
    dx, dy = xs - n / 2, ys - n / 2
    dist = np.sqrt(dx * dx + dy * dy) / (n / 2)
    hue = (np.degrees(np.arctan2(dx, -dy)) % 360) / 360.0
    sat = np.clip(dist, 0, 1)
    h6 = hue * 6
    i = np.floor(h6).astype(int) % 6
    f = h6 - np.floor(h6)
    p, q, t = 1 - sat, 1 - sat * f, 1 - sat * (1 - f)
    one = np.ones_like(sat)
    r = np.choose(i, [one, q, p, p, t, one])
    g = np.choose(i, [t, one, one, q, p, p])
    b = np.choose(i, [p, p, t, one, one, q])
    a = np.clip((1 - dist) * n / 2 + 0.5, 0, 1)  # a smooth rim
    px = np.stack([r, g, b, a], axis=-1)
    return Image.fromarray(np.round(px * 255).astype(np.uint8), "RGBA")


def channel_parts(i):
    """The body, rim and edge colours of channel icon i: its own part lit in
    its mask colour, the others dim."""
    parts = [DIM, DIM, DIM]
    parts[i] = [RED, GREEN, BLUE][i]
    return parts


def sheet(cells, size, cols, draw, antialias=True):
    rows = (len(cells) + cols - 1) // cols
    surf, ctx = canvas(size * cols, size * rows)
    if not antialias:
        ctx.set_antialias(cairo.ANTIALIAS_NONE)
    for k, cell in enumerate(cells):
        ctx.save()
        ctx.translate((k % cols) * size + size / 2, (k // cols) * size + size / 2)
        draw(ctx, cell)
        ctx.restore()
    return surf


def icons(size, scale, antialias):
    def draw(ctx, i):
        body, rim, edge = channel_parts(i)
        draw_arrow(ctx, 2, scale, body, rim, edge, shine=False)
    return sheet([0, 1, 2], size, 3, draw, antialias)


def pixel_notes():
    s = CELL / 170.0

    def draw(ctx, cell):
        row, lane = cell
        if row == 0:
            draw_arrow(ctx, lane, s, *SLATE, shine=False)
        elif row in (1, 2):
            f = 1.0 if row == 1 else 0.9
            draw_arrow(ctx, lane, s * f, RED if row == 1 else (0.72, 0, 0, 1), GREEN, BLUE, shine=False)
        else:
            draw_arrow(ctx, lane, s * (1.1 if row == 3 else 1.05), (1, 0.35, 0, 1), GREEN, BLUE, shine=False)
    return sheet([(r, l) for r in range(5) for l in range(4)], CELL, 4, draw, antialias=False)


def pixel_holds():
    surf, ctx = canvas(7 * 4, 6 * 2)
    ctx.set_antialias(cairo.ANTIALIAS_NONE)
    for lane in range(4):
        for row in range(2):
            x, y = lane * 7, row * 6
            ctx.rectangle(x + 1, y, 5, 6 if row == 0 else 4)
            ctx.set_source_rgba(*BLUE)
            ctx.fill()
            ctx.rectangle(x + 2, y, 3, 6 if row == 0 else 3)
            ctx.set_source_rgba(*RED)
            ctx.fill()
    return surf


def make_menu(out):
    base = IMG + "noteColorMenu/"
    out.png(base + "copy.png", button("copy"))
    out.png(base + "paste.png", button("paste"))
    out.png(base + "palette.png", palette())
    out.png(base + "colorWheel.png", color_wheel())
    out.png(base + "note.png", icons(160, 1.0, True))
    out.png(base + "notePixel.png", icons(CELL, CELL / 170.0, False))


def make_pixel_skin(out):
    out.png(IMG + "pixelUI/noteSkins/NOTE_assets.png", pixel_notes())
    out.png(IMG + "pixelUI/noteSkins/NOTE_assetsENDS.png", pixel_holds())


JOBS = [("menu", make_menu), ("pixel-skin", make_pixel_skin)]
