"""Shared pieces of the asset generator: the output folder, deterministic PNG
writing, cairo canvases and a few drawing helpers.

Everything written here is byte-for-byte the same on every run: no time
stamps, no metadata, fixed seeds wherever randomness is wanted.
"""
import io
import json
import math
import os

import cairo
import numpy as np
from PIL import Image, ImageOps

# Debian's Python carries the packages the generator needs (PIL, numpy, cairo).
HERE = os.path.dirname(os.path.abspath(__file__))


class Out:
    """The output folder; every path is relative to it."""

    def __init__(self, root):
        self.root = root

    def path(self, rel):
        p = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        return p

    def write(self, rel, data):
        if isinstance(data, str):
            data = data.encode("utf-8")
        with open(self.path(rel), "wb") as f:
            f.write(data)

    def json(self, rel, value, indent="\t"):
        self.write(rel, json.dumps(value, indent=indent, ensure_ascii=False) + "\n")

    def png(self, rel, image):
        self.write(rel, png_bytes(image))


def png_bytes(image):
    """PNG of a PIL image or cairo surface, with no metadata chunks."""
    if isinstance(image, cairo.ImageSurface):
        image = to_pil(image)
    buf = io.BytesIO()
    image.save(buf, format="PNG", compress_level=9)
    return buf.getvalue()


# ---------------------------------------------------------------- canvases


def canvas(w, h):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    ctx = cairo.Context(surf)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    return surf, ctx


def for_zoom(image, zoom):
    """A picture drawn at world size, resampled to the pixels it covers on a
    1280 x 720 screen at camera zoom `zoom` (the stage's lowest): no larger
    than it is ever drawn. The stage shows it scaled up by 1 / zoom."""
    if isinstance(image, cairo.ImageSurface):
        image = to_pil(image)
    if zoom >= 1:
        return image
    w, h = image.size
    return image.resize((max(1, round(w * zoom)), max(1, round(h * zoom))), Image.LANCZOS)


def to_pil(surf):
    """An unpremultiplied RGBA image of a cairo ARGB32 surface."""
    surf.flush()
    w, h = surf.get_width(), surf.get_height()
    stride = surf.get_stride()
    a = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(h, stride)[:, : w * 4].reshape(h, w, 4)
    b, g, r, al = (a[..., i].astype(np.float32) for i in range(4))
    out = np.zeros((h, w, 4), dtype=np.uint8)
    nz = al > 0
    for i, ch in enumerate((r, g, b)):
        v = np.zeros_like(ch)
        v[nz] = np.clip(np.round(ch[nz] * 255.0 / al[nz]), 0, 255)
        out[..., i] = v.astype(np.uint8)
    out[..., 3] = al.astype(np.uint8)
    return Image.fromarray(out, "RGBA")


def pixelate(surf, factor=6, bits=3):
    """A drawing (a cairo surface or a PIL image) brought down to pixel art:
    box-averaged into cells of `factor` pixels, hard-edged alpha, colours
    posterised, an ink outline."""
    im = surf if isinstance(surf, Image.Image) else to_pil(surf)
    w, h = max(1, im.size[0] // factor), max(1, im.size[1] // factor)
    small = np.asarray(im.resize((w, h), Image.BOX)).copy()
    solid = small[..., 3] > 96
    rgb_ = ImageOps.posterize(Image.fromarray(small[..., :3]), bits)
    out = np.zeros((h, w, 4), np.uint8)
    out[..., :3] = np.asarray(rgb_)
    out[..., 3] = np.where(solid, 255, 0)
    grown = solid.copy()
    grown[1:, :] |= solid[:-1, :]
    grown[:-1, :] |= solid[1:, :]
    grown[:, 1:] |= solid[:, :-1]
    grown[:, :-1] |= solid[:, 1:]
    ring = grown & ~solid
    out[ring] = (26, 19, 38, 255)
    return Image.fromarray(out, "RGBA")


def from_pil(img):
    """A cairo surface of a PIL RGBA image (premultiplied)."""
    img = img.convert("RGBA")
    a = np.asarray(img).astype(np.float32)
    al = a[..., 3:4] / 255.0
    pm = np.concatenate([a[..., :3] * al, a[..., 3:4]], axis=2)
    bgra = np.round(pm[..., [2, 1, 0, 3]]).astype(np.uint8)
    h, w = bgra.shape[:2]
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    stride = surf.get_stride()
    buf = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(h, stride)
    buf[:, : w * 4] = bgra.reshape(h, w * 4)
    surf.mark_dirty()
    return surf


# ---------------------------------------------------------------- colours


def rgb(hexv, a=1.0):
    """(r, g, b, a) in 0..1 of 0xRRGGBB."""
    return ((hexv >> 16) & 255) / 255.0, ((hexv >> 8) & 255) / 255.0, (hexv & 255) / 255.0, a


def mix(c1, c2, t):
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def shade(c, f):
    """Darker (f < 1) or lighter (f > 1) version of a colour."""
    if f <= 1:
        return tuple(x * f for x in c[:3]) + tuple(c[3:])
    return tuple(x + (1 - x) * (f - 1) for x in c[:3]) + tuple(c[3:])


# ---------------------------------------------------------------- shapes

INK = rgb(0x1A1326)


def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(rx, 1e-3), max(ry, 1e-3))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def poly(ctx, pts, close=True):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    if close:
        ctx.close_path()


def smooth(ctx, pts, close=True, tension=0.5):
    """A closed (or open) Catmull-Rom curve through the points."""
    n = len(pts)
    if n < 3:
        poly(ctx, pts, close)
        return
    ctx.move_to(*pts[0])
    rng = range(n) if close else range(n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if close or i > 0 else pts[i]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if close or i + 2 < n else pts[(i + 1) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3, p1[1] + (p2[1] - p0[1]) * tension / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3, p2[1] - (p3[1] - p1[1]) * tension / 3)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    if close:
        ctx.close_path()


def fill_stroke(ctx, fill, stroke=INK, width=6.0):
    """Fills the current path, then outlines it."""
    if fill is not None:
        ctx.set_source_rgba(*fill)
        if stroke is not None:
            ctx.fill_preserve()
        else:
            ctx.fill()
    if stroke is not None:
        ctx.set_source_rgba(*stroke)
        ctx.set_line_width(width)
        ctx.stroke()


def linear(ctx, x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for off, col in stops:
        g.add_color_stop_rgba(off, *col)
    return g


def radial(ctx, cx, cy, r0, r1, stops):
    g = cairo.RadialGradient(cx, cy, r0, cx, cy, r1)
    for off, col in stops:
        g.add_color_stop_rgba(off, *col)
    return g


def ease_out(t):
    return 1 - (1 - t) ** 3


def ease_in_out(t):
    return 3 * t * t - 2 * t * t * t


def lerp(a, b, t):
    return a + (b - a) * t


# ---------------------------------------------------------------- lettering

BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
DISPLAY = "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf"


def text_image(text, font_path, size, top, bottom=None, outline=(26, 19, 38), width=8, shadow=0, spacing=0):
    """A PIL image of a line of lettering: a vertical gradient fill (top to
    bottom colour, 0-255 RGB), an outline and an optional drop shadow."""
    from PIL import ImageDraw, ImageFont
    bottom = bottom or top
    font = ImageFont.truetype(font_path, size)
    chars = list(text)
    widths = [font.getlength(c) for c in chars]
    total = sum(widths) + spacing * (len(chars) - 1)
    ascent, descent = font.getmetrics()
    pad = width + shadow + 4
    W, H = int(total + 2 * pad), int(ascent + descent + 2 * pad)
    mask = Image.new("L", (W, H), 0)
    stroke = Image.new("L", (W, H), 0)
    dm, ds = ImageDraw.Draw(mask), ImageDraw.Draw(stroke)
    x = pad
    for c, w in zip(chars, widths):
        dm.text((x, pad), c, font=font, fill=255)
        ds.text((x, pad), c, font=font, fill=255, stroke_width=width, stroke_fill=255)
        x += w + spacing
    grad = Image.new("RGBA", (W, H))
    gd = ImageDraw.Draw(grad)
    for y in range(H):
        k = min(1.0, max(0.0, (y - pad) / max(1, ascent)))
        gd.line([(0, y), (W, y)], fill=tuple(int(a + (b - a) * k) for a, b in zip(top, bottom)) + (255,))
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    if shadow:
        sh = Image.new("RGBA", (W, H), (10, 6, 20, 0))
        sh.putalpha(stroke.point(lambda v: int(v * 0.6)))
        img.alpha_composite(sh, (shadow, shadow))
    ol = Image.new("RGBA", (W, H), tuple(outline) + (0,))
    ol.putalpha(stroke)
    img.alpha_composite(ol)
    fill = grad.copy()
    fill.putalpha(mask)
    img.alpha_composite(fill)
    return img.crop(img.getbbox())


def paste_center(surf_ctx, img, cx, cy):
    """Draws a PIL image centred at (cx, cy) on a cairo context."""
    s = from_pil(img)
    surf_ctx.set_source_surface(s, cx - img.width / 2, cy - img.height / 2)
    surf_ctx.paint()
