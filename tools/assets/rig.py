"""A small puppet rig for the characters: capsule limbs, a torso, a big
expressive head, drawn with cairo in a clean outlined style. A pose is a
dict of joint angles and expressions; characters give their colours,
proportions and their own hair, clothes and props.

Coordinates: the origin is between the feet on the ground, y grows down,
the character faces +x (mirrored afterwards for those facing left).
"""
import math

import cairo

from core import INK, canvas, ellipse, fill_stroke, rgb, shade, smooth, radial

OL = 5.0  # outline width


def limb(ctx, pts, width, color):
    """A limb through the points: an outlined capsule."""
    for w, c in ((width + 2 * OL, INK), (width, color)):
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.set_source_rgba(*c)
        ctx.set_line_width(w)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke()


def polar(x, y, ang, length):
    """A point `length` away at angle ang (degrees; 0 points down, 90 forward)."""
    a = math.radians(ang)
    return x + math.sin(a) * length, y + math.cos(a) * length


def knee(hip, foot, l1, l2, forward=1):
    """The knee between hip and foot for segment lengths l1, l2 (bending forward)."""
    dx, dy = foot[0] - hip[0], foot[1] - hip[1]
    d = max(1e-3, math.hypot(dx, dy))
    d2 = min(d, l1 + l2 - 0.01)
    a = (l1 * l1 - l2 * l2 + d2 * d2) / (2 * d2)
    h = math.sqrt(max(0.0, l1 * l1 - a * a))
    mx, my = hip[0] + dx * a / d, hip[1] + dy * a / d
    # perpendicular, toward +x when forward > 0
    px, py = -dy / d, dx / d
    if px * forward < 0:
        px, py = -px, -py
    return mx + px * h, my + py * h


class Pose(dict):
    DEFAULT = dict(bob=0.0, lean=0.0, head=0.0, hx=0.0, hy=0.0, squash=1.0, arm_b=(8, 20), arm_f=(10, 30),
                   legs=((-24, 0), (26, 0)), knees=1, eyes="open", mouth="closed", look=(0, 0), blink=False,
                   tint=None, glow=0.0, hand_f="mic", hand_b="open", extra=0.0, brows=0.0)

    def __init__(self, **kw):
        super().__init__(self.DEFAULT)
        self.update(kw)

    def but(self, **kw):
        p = Pose(**self)
        p.update(kw)
        return p


# ---------------------------------------------------------------- faces


def eye(ctx, x, y, r, kind, look, iris):
    lx, ly = look
    if kind in ("closed", "happy"):
        ctx.move_to(x - r, y + (0 if kind == "closed" else r * 0.2))
        if kind == "happy":
            ctx.curve_to(x - r * 0.5, y - r * 0.9, x + r * 0.5, y - r * 0.9, x + r, y + r * 0.2)
        else:
            ctx.curve_to(x - r * 0.5, y + r * 0.5, x + r * 0.5, y + r * 0.5, x + r, y)
        ctx.set_source_rgba(*INK)
        ctx.set_line_width(4.5)
        ctx.stroke()
        return
    ry = r * (1.3 if kind == "wide" else 0.75 if kind == "sad" else 1.15)
    ellipse(ctx, x, y, r, ry)
    fill_stroke(ctx, (1, 1, 1, 1), INK, 3.5)
    pr = r * (0.45 if kind == "wide" else 0.62)
    ellipse(ctx, x + lx * r * 0.35, y + ly * r * 0.3, pr, pr * 1.15)
    ctx.set_source_rgba(*iris)
    ctx.fill()
    ellipse(ctx, x + lx * r * 0.35, y + ly * r * 0.3, pr * 0.5, pr * 0.55)
    ctx.set_source_rgba(*INK)
    ctx.fill()
    ellipse(ctx, x + lx * r * 0.35 - pr * 0.35, y + ly * r * 0.3 - pr * 0.45, pr * 0.28, pr * 0.28)
    ctx.set_source_rgba(1, 1, 1, 0.95)
    ctx.fill()
    if kind == "sad":
        ctx.move_to(x - r * 1.1, y - ry * 0.7)
        ctx.line_to(x + r * 1.0, y - ry * 1.3)
        ctx.set_source_rgba(*INK)
        ctx.set_line_width(4)
        ctx.stroke()


def mouth(ctx, x, y, w, kind, inner=rgb(0x7A1E3A), tongue=rgb(0xE8607A)):
    ctx.save()
    if kind == "closed":
        ctx.move_to(x - w * 0.5, y)
        ctx.curve_to(x - w * 0.2, y + w * 0.22, x + w * 0.25, y + w * 0.2, x + w * 0.5, y - w * 0.05)
        ctx.set_source_rgba(*INK)
        ctx.set_line_width(4)
        ctx.stroke()
    elif kind == "frown":
        ctx.move_to(x - w * 0.45, y + w * 0.15)
        ctx.curve_to(x - w * 0.2, y - w * 0.2, x + w * 0.2, y - w * 0.2, x + w * 0.45, y + w * 0.12)
        ctx.set_source_rgba(*INK)
        ctx.set_line_width(4)
        ctx.stroke()
    else:
        h = {"open": 0.55, "wide": 0.85, "o": 0.7, "smile": 0.45, "grit": 0.35}[kind] * w
        ww = w * (0.55 if kind == "o" else 1.0)
        if kind == "smile":
            ctx.move_to(x - ww * 0.5, y - h * 0.2)
            ctx.curve_to(x - ww * 0.3, y + h, x + ww * 0.3, y + h, x + ww * 0.5, y - h * 0.2)
            ctx.close_path()
        else:
            ellipse(ctx, x, y + h * 0.3, ww * 0.5, h * 0.55)
        fill_stroke(ctx, inner, INK, 3.5)
        if kind in ("open", "wide", "o"):
            ellipse(ctx, x, y + h * 0.62, ww * 0.28, h * 0.2)
            ctx.set_source_rgba(*tongue)
            ctx.fill()
        if kind == "grit":
            ctx.rectangle(x - ww * 0.4, y, ww * 0.8, h * 0.35)
            ctx.set_source_rgba(1, 1, 1, 1)
            ctx.fill()
    ctx.restore()


# ---------------------------------------------------------------- body


class Rig:
    """Proportions and colours of one character; subclasses draw the parts."""
    leg = (62, 60)
    arm = (50, 48)
    hip_y = -122
    torso_h = 104
    shoulder = (30, -92)
    neck = -104
    head_r = 66
    limb_w = 24
    facing = 1
    back_arm_over = False  # the far arm holds something shown over the body
    size = (460, 460)
    origin = (230, 440)

    skin = rgb(0xF6C9A2)
    iris = rgb(0x3A6FD8)
    sleeve = rgb(0xFF8A3D)
    pants = rgb(0x2B3A67)
    shoe = rgb(0xE8414F)

    def draw(self, ctx, p):
        ctx.save()
        if self.facing < 0:
            ctx.scale(-1, 1)
        self.behind(ctx, p)
        # legs
        hips = (0, self.hip_y + p["bob"] * 0.35)
        for i, (fx, fy) in enumerate(p["legs"]):
            hip = (hips[0] + (-14 if i == 0 else 14), hips[1])
            foot = (fx, fy)
            k = knee(hip, foot, *self.leg, forward=p["knees"])
            col = shade(self.pants, 0.82) if i == 0 else self.pants
            limb(ctx, [hip, k, foot], self.limb_w + 4, col)
            self.shoe_at(ctx, foot, i)
        # upper body
        ctx.save()
        ctx.translate(hips[0], hips[1] + p["bob"] * 0.65)
        ctx.rotate(math.radians(p["lean"]))
        ctx.scale(1, p["squash"])
        sx, sy = self.shoulder
        if not self.back_arm_over:
            self.arm_at(ctx, (-sx, sy), p["arm_b"], back=True, p=p)
        self.torso(ctx, p)
        if self.back_arm_over:
            self.arm_at(ctx, (-sx, sy), p["arm_b"], back=True, p=p)
        ctx.save()
        ctx.translate(p["hx"], self.neck + p["hy"])
        ctx.rotate(math.radians(p["head"]))
        ctx.scale(1, 1 / max(0.5, p["squash"]))
        self.head(ctx, p)
        ctx.restore()
        self.arm_at(ctx, (sx, sy), p["arm_f"], back=False, p=p)
        ctx.restore()
        self.front(ctx, p)
        ctx.restore()

    def arm_at(self, ctx, sh, angles, back, p):
        a1, a2 = angles
        el = polar(sh[0], sh[1], a1, self.arm[0])
        hand = polar(el[0], el[1], a1 + a2, self.arm[1])
        col = shade(self.sleeve, 0.8) if back else self.sleeve
        limb(ctx, [sh, el], self.limb_w, col)
        limb(ctx, [el, hand], self.limb_w - 4, shade(self.skin, 0.9) if back else self.skin)
        kind = p["hand_b"] if back else p["hand_f"]
        self.hand(ctx, hand, a1 + a2, kind, back)

    def hand(self, ctx, at, ang, kind, back):
        x, y = at
        ellipse(ctx, x, y, 12, 12)
        fill_stroke(ctx, shade(self.skin, 0.9) if back else self.skin, INK, OL)
        if kind == "mic":
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(math.radians(-ang) + math.pi)
            ctx.rectangle(-6, -4, 12, 40)
            fill_stroke(ctx, rgb(0x2A2A36), INK, 4)
            ellipse(ctx, 0, -14, 13, 13)
            fill_stroke(ctx, rgb(0xB9C3D6), INK, 4)
            ctx.move_to(-9, -18)
            ctx.line_to(9, -10)
            ctx.move_to(-9, -10)
            ctx.line_to(9, -18)
            ctx.set_source_rgba(*shade(rgb(0xB9C3D6), 0.6))
            ctx.set_line_width(2)
            ctx.stroke()
            ctx.restore()
            ellipse(ctx, x, y, 12, 12)
            fill_stroke(ctx, self.skin, INK, OL)
        elif kind == "peace":
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(math.radians(-ang) + math.pi)
            for dx, a in ((-5, -0.25), (5, 0.25)):
                ctx.save()
                ctx.rotate(a)
                ctx.rectangle(dx - 4.5 - dx, -30, 9, 26)
                ctx.restore()
                fill_stroke(ctx, self.skin, INK, 4)
            ctx.restore()
            ellipse(ctx, x, y, 12, 12)
            fill_stroke(ctx, self.skin, INK, OL)

    def shoe_at(self, ctx, foot, i):
        x, y = foot
        ctx.save()
        ctx.translate(x, y)
        smooth(ctx, [(-14, -16), (6, -18), (26, -10), (28, 0), (-16, 0)])
        fill_stroke(ctx, shade(self.shoe, 0.85) if i == 0 else self.shoe, INK, OL)
        ctx.rectangle(-16, -4, 44, 5)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
        ctx.restore()

    def behind(self, ctx, p):
        pass

    def front(self, ctx, p):
        pass

    def torso(self, ctx, p):
        pass

    def head(self, ctx, p):
        pass

    def face(self, ctx, p, ex=18, ey=-4, er=13, mx=10, my=28, mw=26):
        look = p["look"]
        blink = "closed" if p["blink"] else p["eyes"]
        eye(ctx, ex - 30, ey, er * 0.92, blink, look, self.iris)
        eye(ctx, ex + 4, ey - 1, er, blink, look, self.iris)
        if p["brows"]:
            for bx in (ex - 30, ex + 4):
                ctx.move_to(bx - 12, ey - er - 8 + p["brows"] * (1 if bx < ex else -1))
                ctx.line_to(bx + 12, ey - er - 8 - p["brows"] * (1 if bx < ex else -1))
            ctx.set_source_rgba(*INK)
            ctx.set_line_width(5)
            ctx.stroke()
        mouth(ctx, mx, my, mw, p["mouth"])

    # ------------------------------------------------------------ output

    def render(self, p, scale=1.0):
        w, h = self.size
        surf, ctx = canvas(w * scale, h * scale)
        ctx.scale(scale, scale)
        ctx.translate(*self.origin)
        if p["glow"] > 0:
            ctx.set_source(radial(ctx, 0, -200, 20, 260, [(0, (1, 0.85, 0.45, 0.55 * p["glow"])),
                                                           (1, (1, 0.85, 0.45, 0))]))
            ctx.paint()
        self.draw(ctx, p)
        if p["tint"] is not None:
            # misses: the whole figure washed in a cold colour
            ctx.identity_matrix()
            ctx.set_operator(cairo.OPERATOR_ATOP)
            ctx.set_source_rgba(*p["tint"])
            ctx.paint()
        return surf
