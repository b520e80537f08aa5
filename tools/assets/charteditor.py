"""The chart editor's own pieces: the event marker "eventArrow" drawn in the
grid's event column, the snap indicator atlas "chart_quant" (one frame per
snap of the editor, 4th to 192nd, frames chart_quant0000 to 0010) and the
four hit sounds "GF_1" to "GF_4" played when the partner sings the chart."""
import math

from PIL import Image

from atlas import Atlas
from core import BOLD, INK, canvas, fill_stroke, rgb, rounded_rect, text_image, to_pil
from sfx import place, save, tone

IMG = "assets/shared/images/"
SNAPS = (4, 8, 12, 16, 20, 24, 32, 48, 64, 96, 192)


def event_arrow():
    # a rounded lantern-amber tile with a white lightning mark
    surf, ctx = canvas(80, 80)
    rounded_rect(ctx, 6, 6, 68, 68, 14)
    fill_stroke(ctx, rgb(0xF2A93B), INK, 6)
    ctx.move_to(46, 14)
    ctx.line_to(26, 44)
    ctx.line_to(40, 44)
    ctx.line_to(32, 66)
    ctx.line_to(56, 34)
    ctx.line_to(42, 34)
    ctx.close_path()
    fill_stroke(ctx, rgb(0xFFFFFF), INK, 3)
    return surf


def quant_frame(snap, index):
    # a small tag pointing right at the strum line, its hue moving with the snap
    surf, ctx = canvas(48, 32)
    hue = index / len(SNAPS)
    r, g, b = (0.5 + 0.5 * math.cos(2 * math.pi * (hue + k / 3)) for k in range(3))
    ctx.move_to(4, 4)
    ctx.line_to(34, 4)
    ctx.line_to(44, 16)
    ctx.line_to(34, 28)
    ctx.line_to(4, 28)
    ctx.close_path()
    fill_stroke(ctx, (r, g, b, 1.0), INK, 3)
    label = text_image(str(snap), BOLD, 16, (255, 255, 255), (255, 255, 255), width=3)
    img = to_pil(surf)
    img.alpha_composite(label, (max(0, (38 - label.width) // 2), max(0, (32 - label.height) // 2)))
    return img


def make_images(out):
    out.png(IMG + "eventArrow.png", event_arrow())
    at = Atlas()
    at.add_anim("chart_quant", [quant_frame(s, i) for i, s in enumerate(SNAPS)])
    at.save(out, "chart_quant")


def make_sounds(out):
    # four soft bell notes, one per direction, a fifth apart from the player's tick
    for i, f in enumerate((523, 587, 659, 784)):
        bell = place(0.14, (0, tone(f, 0.12, "sine", a=0.002, d=0.03, s=0.3, r=0.06)),
                     (0, 0.3 * tone(f * 2, 0.08, "sine", d=0.02, s=0.1)))
        save(out, "GF_%d.ogg" % (i + 1), bell, 0.6)


JOBS = [("images", make_images), ("sounds", make_sounds)]
