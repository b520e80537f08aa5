"""The play field: the note skin (heads, hold pieces, receptors) and the hit
splashes, drawn as red/green/blue colour masks that the lane palettes paint:
pure red takes a lane's main colour, green its light colour, blue its dark
outline colour. The idle receptors are drawn in their own slate grey, since
they show without the palette."""
import math

from atlas import Atlas
from core import canvas, rgb, fill_stroke, radial, ellipse, smooth

LANES = ["purple", "blue", "green", "red"]
WORDS = ["left", "down", "up", "right"]
ARROWS = ["arrowLEFT", "arrowDOWN", "arrowUP", "arrowRIGHT"]
ROT = [-90, 180, 0, 90]  # the arrow is drawn pointing up

RED, GREEN, BLUE = (1, 0, 0, 1), (0, 1, 0, 1), (0, 0, 1, 1)
# The arrow, pointing up, in a box of about 140 pixels.
ARROW = [(0, -62), (60, -4), (27, -4), (27, 56), (-27, 56), (-27, -4), (-60, -4)]


def arrow_path(ctx, scale=1.0):
    pts = [(x * scale, y * scale) for x, y in ARROW]
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def draw_arrow(ctx, lane, scale, body, rim, edge, shine=True, glow=None):
    """One arrow at the context's origin: edge (outer outline), rim (inner
    band) and body fill; glow is a halo colour drawn behind it."""
    ctx.save()
    ctx.rotate(math.radians(ROT[lane]))
    if glow is not None:
        col, radius, alpha = glow
        ctx.set_source(radial(ctx, 0, 0, 10, radius, [(0, col[:3] + (alpha,)), (1, col[:3] + (0,))]))
        ctx.paint()
    arrow_path(ctx, scale)
    ctx.set_source_rgba(*edge)
    ctx.set_line_width(30 * scale)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*rim)
    ctx.set_line_width(14 * scale)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*body)
    ctx.fill()
    if shine:
        # a soft light band across the upper part of the head
        ctx.save()
        arrow_path(ctx, scale * 0.86)
        ctx.clip()
        ctx.set_source_rgba(body[0] * 0.75, min(1, body[1] + 0.42), body[2], 1)
        ctx.rectangle(-70 * scale, -70 * scale, 140 * scale, 44 * scale)
        ctx.fill()
        ctx.set_source_rgba(body[0] * 0.72, body[1], body[2], 1)
        ctx.rectangle(-70 * scale, 24 * scale, 140 * scale, 60 * scale)
        ctx.fill()
        ctx.restore()
    ctx.restore()


def frame(size, fn):
    surf, ctx = canvas(size, size)
    ctx.translate(size / 2, size / 2)
    fn(ctx)
    return surf


def note_skin():
    at = Atlas()
    slate, slate_rim, slate_edge = rgb(0x8796B0), rgb(0xC9D3E6), rgb(0x1E2233)
    for lane in range(4):
        c = LANES[lane]
        # head note
        at.add_anim(c + "0", [frame(160, lambda ctx: draw_arrow(ctx, lane, 1.0, RED, GREEN, BLUE))])
        # idle receptor: slate grey, no palette
        at.add_anim(ARROWS[lane], [frame(160, lambda ctx: draw_arrow(ctx, lane, 1.0, slate, slate_rim, slate_edge,
                                                                       shine=False))])
        # pressed: a darker, smaller arrow
        at.add_anim(WORDS[lane] + " press", [
            frame(160, lambda ctx, s=s: draw_arrow(ctx, lane, s, (0.72, 0, 0, 1), (0, 0.55, 0, 1), BLUE, shine=False))
            for s in (0.9, 0.86, 0.84, 0.84)])
        # confirm: a bright, slightly larger arrow in a fading halo
        at.add_anim(WORDS[lane] + " confirm", [
            frame(230, lambda ctx, s=s, g=g: draw_arrow(ctx, lane, s, (1, 0.35, 0, 1), GREEN, BLUE,
                                                        glow=(GREEN, 112, g)))
            for s, g in ((1.12, 0.95), (1.08, 0.8), (1.04, 0.55), (1.02, 0.35))])
        # hold piece and end cap
        def piece(ctx, end=False):
            w, h = 46, 44
            ctx.rectangle(-w / 2, -h / 2 - (2 if not end else 0), w, h + 4)
            if end:
                ctx.new_path()
                ctx.move_to(-w / 2, -h / 2)
                ctx.line_to(w / 2, -h / 2)
                ctx.line_to(w / 2, h / 2 - w / 2)
                ctx.arc(0, h / 2 - w / 2, w / 2, 0, math.pi)
                ctx.close_path()
            ctx.set_source_rgba(*BLUE)
            ctx.fill_preserve()
            ctx.save()
            ctx.clip()
            ctx.set_source_rgba(*RED)
            ctx.rectangle(-w / 2 + 8, -h, w - 16, 2 * h)
            ctx.fill()
            ctx.set_source_rgba(0.7, 0.45, 0, 1)
            ctx.rectangle(-w / 2 + 12, -h, 7, 2 * h)
            ctx.fill()
            ctx.restore()

        def hold(end):
            surf, ctx = canvas(50, 48 if not end else 48)
            ctx.translate(25, 24)
            piece(ctx, end)
            return surf
        at.add_anim(c + " hold piece", [hold(False)])
        at.add_anim(c + " hold end", [hold(True)])
    return at


def burst(ctx, t, kind, seed):
    """A splash at progress t (0..1): petals of light flying out and fading."""
    import random
    rng = random.Random(seed)
    alpha = 1.0 - t ** 1.6
    if kind == 1:
        # a star of pointed petals with bright tips
        n = 8
        for i in range(n):
            a = 2 * math.pi * i / n + rng.uniform(-0.15, 0.15) + 0.3
            r0 = 20 + 60 * t
            r1 = 70 + 95 * t ** 0.7 + rng.uniform(-8, 8)
            wdt = (22 - 14 * t) * (1.2 if i % 2 == 0 else 0.8)
            ctx.save()
            ctx.rotate(a)
            smooth(ctx, [(r0, 0), ((r0 + r1) / 2, -wdt), (r1, 0), ((r0 + r1) / 2, wdt)])
            ctx.set_source_rgba(1, 0.12, 0, alpha)
            ctx.fill()
            ellipse(ctx, r1 - 6, 0, 6 * (1 - t) + 2, 6 * (1 - t) + 2)
            ctx.set_source_rgba(0, 1, 0, alpha)
            ctx.fill()
            ctx.restore()
        ctx.set_source(radial(ctx, 0, 0, 0, 60 + 40 * t, [(0, (0.2, 1, 0, alpha * (1 - t))), (1, (1, 0, 0, 0))]))
        ctx.paint()
    else:
        # an expanding ring with sparks
        r = 40 + 110 * t ** 0.6
        ctx.set_line_width(26 * (1 - t) + 4)
        ellipse(ctx, 0, 0, r, r)
        ctx.set_source_rgba(1, 0, 0.2, alpha)
        ctx.stroke()
        ctx.set_line_width(8 * (1 - t) + 1)
        ellipse(ctx, 0, 0, r, r)
        ctx.set_source_rgba(0, 1, 0, alpha)
        ctx.stroke()
        for i in range(10):
            a = 2 * math.pi * i / 10 + rng.uniform(-0.2, 0.2)
            d = r + 10 + 40 * t + rng.uniform(0, 10)
            s = 9 * (1 - t) + 2
            ctx.save()
            ctx.rotate(a)
            smooth(ctx, [(d - s * 2, 0), (d, -s * 0.6), (d + s * 2, 0), (d, s * 0.6)])
            ctx.set_source_rgba(0.5, 1, 0, alpha)
            ctx.fill()
            ctx.restore()


def bolt(ctx, t, seed):
    """The electric splash: jagged bolts around a bright core."""
    import random
    rng = random.Random(seed)
    alpha = 1.0 - t ** 1.4
    for i in range(7):
        a = 2 * math.pi * i / 7 + rng.uniform(-0.3, 0.3)
        pts = [(0, 0)]
        r = 0
        while r < 90 + 70 * t:
            r += rng.uniform(18, 30)
            pts.append((r, rng.uniform(-14, 14)))
        ctx.save()
        ctx.rotate(a)
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.set_line_width(12 * (1 - t) + 3)
        ctx.set_source_rgba(1, 0, 0, alpha)
        ctx.stroke_preserve()
        ctx.set_line_width(4 * (1 - t) + 1)
        ctx.set_source_rgba(0, 1, 0, alpha)
        ctx.stroke()
        ctx.restore()
    ctx.set_source(radial(ctx, 0, 0, 0, 50, [(0, (0, 1, 0, alpha)), (1, (1, 0, 0, 0))]))
    ctx.paint()


SPLASH_SIZE = 340
FRAMES = 5


def splash_atlas(electric=False):
    at = Atlas()
    for lane in range(4):
        for n in (1, 2):
            frames = []
            for k in range(FRAMES):
                t = (k + 0.5) / FRAMES
                def fn(ctx, t=t):
                    ctx.rotate(math.radians(ROT[lane] + 22 * n))
                    if electric:
                        bolt(ctx, t, 50 + n * 10 + lane)
                    else:
                        burst(ctx, t, n, 10 * n + lane)
                frames.append(frame(SPLASH_SIZE, fn))
            at.add_anim("note splash %s %d" % (LANES[lane], n), frames)
    return at


def splash_text():
    # The splash is placed up and to the left of the receptor (see the splash
    # file's format); these offsets centre a 340-pixel frame on a receptor of
    # 112 pixels, the same for every animation.
    ox = SPLASH_SIZE / 2 - 172.4
    oy = SPLASH_SIZE / 2 - 178
    return "note splash\n22 26\n" + "".join("%g %g\n" % (ox, oy) for _ in range(8))


def make_note_skin(out):
    note_skin().save(out, "noteSkins/NOTE_assets")


def make_splashes(out):
    splash_atlas().save(out, "noteSplashes/noteSplashes")
    out.write("assets/shared/images/noteSplashes/noteSplashes.txt", splash_text())
    splash_atlas(True).save(out, "noteSplashes/noteSplashes-electric")
    out.write("assets/shared/images/noteSplashes/noteSplashes-electric.txt", splash_text())


JOBS = [("note-skin", make_note_skin), ("splashes", make_splashes)]
