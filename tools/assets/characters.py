"""The singers: Bravio (the player, "bf"), Quessa (the partner, "gf"),
Morrow the lamplighter (the opponent) and Bravio's game-over figure
("bf-dead"), with their character files, health icons, story-menu figures
and the title screen's dancer.

Every animation the play state and the stages play is there: idle (or
danceLeft and danceRight), the four sing directions and their misses, hey,
cheer, the partner's sad, scared, hairBlow and hairFall, the player's
scared and bfCatch, and for the game-over figure firstDeath, deathLoop and
deathConfirm.
"""
import math

from atlas import Atlas
from core import INK, ellipse, fill_stroke, rgb, shade, smooth, rounded_rect, radial, canvas, poly, mix
from rig import Pose, Rig, limb, OL, polar

FPS = 24


def ease(t):
    return 1 - (1 - t) ** 3


# ---------------------------------------------------------------- Bravio


class Bravio(Rig):
    facing = -1
    size = (470, 470)
    origin = (235, 452)
    sleeve = rgb(0xFF8A3D)
    hoodie = rgb(0xFF8A3D)
    stripe = rgb(0xFFE3B0)
    pants = rgb(0x2B3A67)
    shoe = rgb(0x39C6B0)
    hair = rgb(0x2EC4B6)
    iris = rgb(0x2A7BE0)
    phones = rgb(0x8C5CF0)

    def torso(self, ctx, p):
        smooth(ctx, [(-34, 4), (-38, -40), (-40, -92), (-14, -108), (16, -108), (40, -92), (38, -40), (34, 4)],
               tension=0.6)
        fill_stroke(ctx, self.hoodie, INK, OL)
        # pocket and stripe
        rounded_rect(ctx, -22, -40, 44, 26, 8)
        fill_stroke(ctx, shade(self.hoodie, 0.88), INK, 3.5)
        ctx.move_to(-38, -62)
        ctx.line_to(38, -62)
        ctx.set_source_rgba(*self.stripe)
        ctx.set_line_width(9)
        ctx.stroke()
        # a little lantern on the chest
        rounded_rect(ctx, 6, -92, 16, 20, 5)
        fill_stroke(ctx, rgb(0xFFD35C), INK, 3)

    def head(self, ctx, p):
        # headphones resting round the neck
        ellipse(ctx, 0, -6, 40, 14)
        ctx.set_source_rgba(*INK)
        ctx.set_line_width(12)
        ctx.stroke_preserve()
        ctx.set_source_rgba(*self.phones)
        ctx.set_line_width(6)
        ctx.stroke()
        cy = -62
        # back hair spikes
        smooth(ctx, [(-70, cy - 10), (-58, cy - 60), (-20, cy - 86), (30, cy - 84), (64, cy - 54), (52, cy - 20),
                     (-40, cy + 30)], tension=0.3)
        fill_stroke(ctx, shade(self.hair, 0.8), INK, OL)
        # face
        ellipse(ctx, 6, cy, 58, 60)
        fill_stroke(ctx, self.skin, INK, OL)
        ellipse(ctx, -44, cy + 6, 12, 16)
        fill_stroke(ctx, shade(self.skin, 0.9), INK, 4)
        # front hair: big spikes swept forward
        pts = [(-58, cy - 8), (-62, cy - 46), (-36, cy - 52), (-44, cy - 92), (-6, cy - 64), (2, cy - 104),
               (26, cy - 66), (58, cy - 84), (48, cy - 50), (76, cy - 44), (50, cy - 28), (30, cy - 40),
               (14, cy - 24), (-2, cy - 40), (-22, cy - 26), (-34, cy - 40), (-40, cy - 10)]
        poly(ctx, pts)
        fill_stroke(ctx, self.hair, INK, OL)
        ctx.move_to(-20, cy - 60)
        ctx.line_to(0, cy - 74)
        ctx.set_source_rgba(*shade(self.hair, 1.4))
        ctx.set_line_width(5)
        ctx.stroke()
        # cheeks
        ellipse(ctx, 46, cy + 18, 10, 6)
        ctx.set_source_rgba(1, 0.45, 0.45, 0.45)
        ctx.fill()
        self.face(ctx, p, ex=38, ey=cy + 2, er=14, mx=34, my=cy + 30, mw=26)


# ---------------------------------------------------------------- Morrow


class Morrow(Rig):
    facing = 1
    back_arm_over = True
    size = (520, 640)
    origin = (250, 620)
    leg = (84, 82)
    arm = (66, 62)
    hip_y = -166
    shoulder = (34, -150)
    neck = -164
    limb_w = 22
    skin = rgb(0xD8CFF0)
    sleeve = rgb(0x24475C)
    coat = rgb(0x24475C)
    trim = rgb(0xE7B64A)
    pants = rgb(0x1A1830)
    shoe = rgb(0x3A2A40)
    iris = rgb(0xFFC94A)

    def behind(self, ctx, p):
        pass

    def torso(self, ctx, p):
        # the long coat, flaring toward the knees
        flare = 6 * math.sin(p["extra"] * math.pi * 2)
        smooth(ctx, [(-44 - flare, 96), (-46, 20), (-44, -120), (-20, -162), (20, -162), (44, -120), (52, 20),
                     (58 + flare, 96), (8, 104)], tension=0.5)
        fill_stroke(ctx, self.coat, INK, OL)
        # lapels and buttons
        poly(ctx, [(-4, -160), (16, -100), (4, -40), (-10, -100)])
        fill_stroke(ctx, shade(self.coat, 0.7), INK, 3.5)
        for y in (-90, -60, -30):
            ellipse(ctx, 14, y, 5, 5)
            fill_stroke(ctx, self.trim, INK, 2.5)
        ctx.move_to(-44, 20)
        ctx.line_to(52, 20)
        ctx.set_source_rgba(*self.trim)
        ctx.set_line_width(6)
        ctx.stroke()

    def head(self, ctx, p):
        cy = -58
        # collar
        poly(ctx, [(-30, 6), (-20, -20), (22, -20), (32, 6)])
        fill_stroke(ctx, shade(self.coat, 0.8), INK, OL)
        # long pale face
        smooth(ctx, [(-34, cy - 40), (36, cy - 44), (46, cy + 10), (26, cy + 56), (-8, cy + 62), (-36, cy + 20)],
               tension=0.6)
        fill_stroke(ctx, self.skin, INK, OL)
        # hair wisps
        smooth(ctx, [(-40, cy - 30), (-48, cy + 10), (-34, cy + 30), (-30, cy - 6)], tension=0.5)
        fill_stroke(ctx, rgb(0x6E6A9A), INK, 4)
        # glowing eyes
        blink = p["blink"] or p["eyes"] == "closed"
        for ex, r in ((4, 11), (30, 12)):
            if blink:
                ctx.move_to(ex - r, cy + 2)
                ctx.line_to(ex + r, cy + 2)
                ctx.set_source_rgba(*INK)
                ctx.set_line_width(4)
                ctx.stroke()
                continue
            ctx.set_source(radial(ctx, ex, cy, 2, r * 2.2, [(0, (1, 0.85, 0.4, 0.8)), (1, (1, 0.7, 0.2, 0))]))
            ctx.paint_with_alpha(1.0)
            h = {"wide": 1.3, "sad": 0.6}.get(p["eyes"], 0.85)
            smooth(ctx, [(ex - r, cy), (ex, cy - r * h), (ex + r, cy), (ex, cy + r * h * 0.7)], tension=0.4)
            fill_stroke(ctx, self.iris, INK, 3.5)
            ellipse(ctx, ex + 2 + p["look"][0] * 3, cy, 3, 3)
            ctx.set_source_rgba(1, 1, 1, 1)
            ctx.fill()
        if p["eyes"] == "sad":
            ctx.move_to(-8, cy - 20)
            ctx.line_to(40, cy - 26)
            ctx.set_source_rgba(*INK)
            ctx.set_line_width(4)
            ctx.stroke()
        from rig import mouth
        mouth(ctx, 22, cy + 32, 24, p["mouth"], inner=rgb(0x2A1840), tongue=rgb(0x7A5AB0))
        # stovepipe hat with a candle band
        ctx.save()
        ctx.translate(4, cy - 40)
        ctx.rotate(-0.08)
        poly(ctx, [(-56, 4), (60, 4), (62, -8), (-58, -8)])
        fill_stroke(ctx, rgb(0x20152E), INK, OL)
        poly(ctx, [(-36, -6), (-32, -110), (36, -112), (38, -6)])
        fill_stroke(ctx, rgb(0x2B1D3D), INK, OL)
        ctx.rectangle(-35, -30, 73, 14)
        fill_stroke(ctx, self.trim, INK, 3.5)
        rounded_rect(ctx, 14, -140, 12, 30, 3)
        fill_stroke(ctx, rgb(0xF4EBD0), INK, 3)
        flame = 1 + 0.15 * math.sin(p["extra"] * 12)
        ctx.set_source(radial(ctx, 20, -150, 1, 26, [(0, (1, 0.9, 0.5, 0.9)), (1, (1, 0.6, 0.1, 0))]))
        ctx.paint()
        smooth(ctx, [(20, -168 * flame + 10), (27, -146), (20, -138), (13, -146)], tension=0.5)
        fill_stroke(ctx, rgb(0xFFB347), INK, 2.5)
        ctx.restore()

    def hand(self, ctx, at, ang, kind, back):
        x, y = at
        if kind == "lantern":
            # the lamplighter's pole with its lantern swinging on top
            ctx.save()
            ctx.translate(x, y)
            for w, col in ((14, INK), (6, rgb(0x6B4A2E))):
                ctx.move_to(0, 150)
                ctx.line_to(0, -200)
                ctx.curve_to(0, -236, -40, -240, -52, -214)
                ctx.set_source_rgba(*col)
                ctx.set_line_width(w)
                ctx.stroke()
            ctx.translate(-52, -214)
            ctx.rotate(0.15 * math.sin(p_extra(self)))
            ctx.set_source(radial(ctx, 0, 34, 4, 70, [(0, (1, 0.85, 0.45, 0.75)), (1, (1, 0.7, 0.2, 0))]))
            ctx.paint()
            rounded_rect(ctx, -16, 14, 32, 40, 6)
            fill_stroke(ctx, rgb(0xFFD66B), INK, 4)
            poly(ctx, [(-20, 14), (0, 0), (20, 14)])
            fill_stroke(ctx, rgb(0x2B1D3D), INK, 4)
            ctx.rectangle(-18, 52, 36, 6)
            fill_stroke(ctx, rgb(0x2B1D3D), INK, 3)
            ctx.restore()
        ellipse(ctx, x, y, 11, 11)
        fill_stroke(ctx, shade(self.skin, 0.9) if back else self.skin, INK, OL)
        if kind == "point":
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(math.radians(-ang) + math.pi)
            rounded_rect(ctx, -4, -30, 8, 26, 4)
            fill_stroke(ctx, self.skin, INK, 3.5)
            ctx.restore()


def p_extra(rig):
    return getattr(rig, "_extra", 0.0)


# ---------------------------------------------------------------- Quessa


class Quessa(Rig):
    facing = 1
    size = (480, 560)
    origin = (240, 540)
    leg = (56, 54)
    arm = (44, 42)
    hip_y = -112
    shoulder = (28, -84)
    neck = -96
    limb_w = 20
    skin = rgb(0xF2C19B)
    sleeve = rgb(0x3FB27F)
    dress = rgb(0x3FB27F)
    pants = rgb(0xFFFFFF)
    shoe = rgb(0x7B3FA0)
    hair = rgb(0xE5487E)
    iris = rgb(0x34A853)
    seated = True

    def behind(self, ctx, p):
        if not self.seated:
            return
        # the lantern-speaker she sits on
        rounded_rect(ctx, -96, -112, 192, 112, 14)
        fill_stroke(ctx, rgb(0x3A2F52), INK, OL)
        for cx in (-46, 46):
            ellipse(ctx, cx, -56, 34, 34)
            fill_stroke(ctx, rgb(0x1E1930), INK, 4)
            ellipse(ctx, cx, -56, 16 + 3 * p["extra"], 16 + 3 * p["extra"])
            fill_stroke(ctx, rgb(0x5B4C82), INK, 3)
        ctx.set_source(radial(ctx, 0, -118, 4, 60, [(0, (1, 0.85, 0.45, 0.6)), (1, (1, 0.8, 0.4, 0))]))
        ctx.paint()
        rounded_rect(ctx, -18, -140, 36, 30, 8)
        fill_stroke(ctx, rgb(0xFFD35C), INK, 4)

    def torso(self, ctx, p):
        smooth(ctx, [(-46, 14), (-30, -40), (-24, -90), (24, -90), (30, -40), (46, 14), (0, 22)], tension=0.5)
        fill_stroke(ctx, self.dress, INK, OL)
        ctx.move_to(-40, 4)
        ctx.curve_to(-10, 14, 10, 14, 40, 4)
        ctx.set_source_rgba(*shade(self.dress, 1.35))
        ctx.set_line_width(6)
        ctx.stroke()
        ellipse(ctx, 0, -70, 9, 9)
        fill_stroke(ctx, rgb(0xFFD35C), INK, 3)

    def head(self, ctx, p):
        cy = -60
        # wind (0 to 1) sweeps the hair back, away from the face
        w = p.get("wind", 0.0)

        def blown(pts):
            return [(x - w * 72 * max(0.0, 1 - (x + 66) / 130) - (w * 10 if x < 0 else 0),
                     y + w * 8 * math.sin(x * 0.08 + p["extra"] * 6)) for x, y in pts]

        # bob of hair behind
        smooth(ctx, blown([(-60, cy + 30), (-66, cy - 30), (-30, cy - 70), (30, cy - 72), (66, cy - 30),
                           (60, cy + 30), (0, cy + 40)]), tension=0.5)
        fill_stroke(ctx, shade(self.hair, 0.8), INK, OL)
        self.under_face(ctx, p, cy)
        ellipse(ctx, 4, cy, 52, 56)
        fill_stroke(ctx, self.skin, INK, OL)
        # bangs
        smooth(ctx, blown([(-56, cy + 8), (-52, cy - 44), (-10, cy - 66), (40, cy - 58), (60, cy - 20), (44, cy - 24),
                           (30, cy - 36), (10, cy - 22), (-10, cy - 36), (-30, cy - 20), (-44, cy - 10)]),
               tension=0.4)
        fill_stroke(ctx, self.hair, INK, OL)
        if not self.hat(ctx, p, cy):
            # star pin
            ctx.save()
            ctx.translate(-34, cy - 44)
            pts = []
            for k in range(10):
                r = 13 if k % 2 == 0 else 6
                a = math.pi * k / 5 - math.pi / 2
                pts.append((math.cos(a) * r, math.sin(a) * r))
            poly(ctx, pts)
            fill_stroke(ctx, rgb(0xFFD35C), INK, 3)
            ctx.restore()
        ellipse(ctx, 40, cy + 16, 9, 5)
        ctx.set_source_rgba(1, 0.45, 0.5, 0.5)
        ctx.fill()
        self.face(ctx, p, ex=32, ey=cy + 2, er=13, mx=28, my=cy + 28, mw=22)

    def under_face(self, ctx, p, cy):
        """What a version wears between the hair and the face (a scarf, a collar)."""

    def hat(self, ctx, p, cy):
        """A version's headwear in place of the star pin; True when it drew one."""
        return False

    def hand(self, ctx, at, ang, kind, back):
        x, y = at
        ellipse(ctx, x, y, 10, 10)
        fill_stroke(ctx, shade(self.skin, 0.9) if back else self.skin, INK, OL)


# ---------------------------------------------------------------- poses


def idle_frames(rig_pose, n=14, depth=10):
    out = []
    for i in range(n):
        t = i / n
        k = ease(min(1, t * 2.2))
        out.append(rig_pose.but(bob=depth * (1 - k), squash=1 - 0.04 * (1 - k), head=-3 * (1 - k),
                                arm_b=(rig_pose["arm_b"][0] + 6 * (1 - k), rig_pose["arm_b"][1]),
                                blink=(i in (8, 9)), extra=t))
    return out


def sing_frames(base, direction, facing, n=6, miss=False):
    """A sing pose toward a screen direction ('LEFT', 'DOWN', 'UP', 'RIGHT')."""
    toward = {"LEFT": -1, "RIGHT": 1}.get(direction, 0) * facing  # +1 is the drawing's forward
    out = []
    for i in range(n):
        t = i / max(1, n - 1)
        hit = 1.0 + 0.25 * (1 - ease(min(1, t * 2.5)))  # overshoot on the first frames
        jitter = 1.5 * math.sin(i * 2.1)
        if direction in ("LEFT", "RIGHT"):
            p = base.but(lean=10 * toward * hit, head=6 * toward * hit + jitter * 0.5, hx=4 * toward,
                         arm_f=(90 + 20 * toward * hit if toward > 0 else -40, 70 if toward > 0 else 40),
                         arm_b=(-20 if toward > 0 else -80 * hit, 30), look=(toward, 0), mouth="open", bob=2)
            if toward < 0:
                p["arm_f"] = (40, 110)
                p["arm_b"] = (-95 * hit, 10)
        elif direction == "UP":
            p = base.but(squash=1.0 + 0.05 * hit, head=-10 * hit, bob=-8 * hit, arm_f=(150 * min(1.08, hit), 20),
                         arm_b=(-30, 20), look=(0.3, -1), mouth="o", hy=-4)
        else:  # DOWN
            p = base.but(bob=22 * hit, squash=0.94, head=10 * hit, lean=4, arm_f=(50, 60), arm_b=(10, 40),
                         look=(0.3, 1), mouth="wide", legs=((-32, 0), (34, 0)))
        if miss:
            p.update(eyes="sad", mouth="frown" if i % 2 else "grit", tint=(0.28, 0.22, 0.6, 0.32),
                     lean=p["lean"] - 4 * facing, brows=4)
        p["extra"] = t
        out.append(p)
    return out


def hey_frames(base, n=8):
    out = []
    for i in range(n):
        t = i / (n - 1)
        k = ease(min(1, t * 2))
        out.append(base.but(arm_f=(160 * k + 20, -10 * k), hand_f="peace", eyes="happy", mouth="wide", bob=-6 * k,
                            head=-6 * k, lean=-4 * k))
    return out


def bravio_anims():
    base = Pose(arm_f=(40, 70), arm_b=(-10, 20), legs=((-26, 0), (28, 0)), hand_f="mic")
    a = {"idle": idle_frames(base)}
    for d in ("LEFT", "DOWN", "UP", "RIGHT"):
        a["sing" + d] = sing_frames(base, d, Bravio.facing)
        a["sing" + d + "miss"] = sing_frames(base, d, Bravio.facing, miss=True)
    a["hey"] = hey_frames(base)
    # a fright at the eerie house's thunder, and catching the partner in the
    # rover's last opening: arms flung out, then gathered in
    a["scared"] = [base.but(eyes="wide", mouth="o" if i < 4 else "grit", bob=-12 * ease(min(1, i / 2)) + 2 * (i % 2),
                            hx=3 * (-1) ** i, lean=-6, arm_f=(140, 30), arm_b=(-140, -30), brows=3) for i in range(12)]
    a["bfCatch"] = [base.but(arm_f=(120 - 60 * ease(i / 9), 10 + 60 * ease(i / 9)),
                             arm_b=(-120 + 60 * ease(i / 9), 10 + 40 * ease(i / 9)), bob=10 * math.sin(i / 9 * math.pi),
                             eyes="wide" if i < 5 else "happy", mouth="o" if i < 5 else "smile", hand_f="open")
                    for i in range(10)]
    return base, a


def death_anims():
    base = Pose(arm_f=(40, 70), arm_b=(-10, 20), legs=((-26, 0), (28, 0)), hand_f="mic")
    first = []
    n = 30
    for i in range(n):
        t = i / (n - 1)
        if t < 0.2:  # shock: jump back, eyes wide
            k = ease(t / 0.2)
            p = base.but(lean=-12 * k, bob=-14 * k, eyes="wide", mouth="o", arm_f=(120 * k + 30, 40),
                         arm_b=(-120 * k, 20), head=-8 * k)
        else:  # fall to the knees, slumping
            k = ease((t - 0.2) / 0.8)
            p = base.but(lean=-12 + 30 * k, bob=-14 + 100 * k, eyes="wide" if k < 0.5 else "sad",
                         mouth="o" if k < 0.6 else "frown", arm_f=(150 - 130 * k, 40 - 10 * k),
                         arm_b=(-120 + 110 * k, 20), head=-8 + 30 * k, legs=((-40 - 10 * k, 0), (30 + 14 * k, -30 * k)),
                         knees=1, hand_f="open")
        p["glow"] = 0.0
        first.append(p)
    kneel = first[-1]
    loop = []
    for i in range(12):
        t = i / 12
        s = math.sin(t * 2 * math.pi)
        loop.append(kneel.but(bob=kneel["bob"] + 3 * s, head=kneel["head"] + 2 * s, glow=0.15 + 0.1 * (s + 1) / 2,
                              blink=(i in (6, 7))))
    confirm = []
    for i in range(16):
        t = i / 15
        k = ease(min(1, t * 1.6))
        confirm.append(kneel.but(bob=kneel["bob"] * (1 - k), lean=kneel["lean"] * (1 - k), head=kneel["head"] * (1 - k),
                                 legs=((-26, 0), (28, 0)) if k > 0.7 else kneel["legs"], eyes="happy" if k > 0.5 else "open",
                                 mouth="smile", arm_f=(160 * k, -10 * k), hand_f="peace" if k > 0.6 else "open",
                                 glow=0.3 + 0.7 * (1 - abs(2 * t - 1))))
    return {"firstDeath": first, "deathLoop": loop, "deathConfirm": confirm}


def morrow_anims():
    base = Pose(arm_f=(30, 50), arm_b=(-20, 40), legs=((-28, 0), (30, 0)), hand_f="point", hand_b="lantern")
    a = {"idle": idle_frames(base, 14, 8)}
    for d in ("LEFT", "DOWN", "UP", "RIGHT"):
        a["sing" + d] = sing_frames(base, d, Morrow.facing)
        a["sing" + d + "miss"] = sing_frames(base, d, Morrow.facing, miss=True)
        for p in a["sing" + d] + a["sing" + d + "miss"]:
            p["arm_b"] = (-20, 40)
            p["hand_b"] = "lantern"
    a["hey"] = hey_frames(base)
    for p in a["hey"]:
        p["hand_f"] = "point"
    return base, a


def quessa_dance(base, n=30):
    """Thirty frames of a side-to-side head bob: 0-14 swaying left, 15-29 right."""
    frames = []
    for i in range(n):
        half = i // 15
        t = (i % 15) / 15
        side = -1 if half == 0 else 1
        k = math.sin(t * math.pi)
        drop = ease(min(1, t * 2.5))
        frames.append(base.but(head=side * 9 * k, lean=side * 3 * k, bob=8 * (1 - drop), hx=side * 4 * k,
                               arm_f=(30 + 25 * k * (side > 0), 40), arm_b=(-30 - 25 * k * (side < 0), 40),
                               legs=((-34 + side * 8 * k, -30), (34 + side * 8 * k, -36)), blink=(i in (10, 11)),
                               mouth="smile", extra=k))
    return frames


def quessa_anims():
    base = Pose(arm_f=(30, 40), arm_b=(-30, 40), legs=((-34, -30), (34, -36)), hand_f="open", hand_b="open",
                knees=1, mouth="smile")
    dance = quessa_dance(base)
    a = {"dance": dance}
    for d in ("LEFT", "DOWN", "UP", "RIGHT"):
        a["sing" + d] = sing_frames(base, d, Quessa.facing, n=5)
        for p in a["sing" + d]:
            p["legs"] = base["legs"]
            p["bob"] = min(p["bob"], 6)
    a["cheer"] = hey_frames(base)
    for p in a["cheer"]:
        p["hand_f"] = "open"
        p["legs"] = base["legs"]
    sad = []
    for i in range(10):
        sad.append(base.but(eyes="sad", mouth="frown", head=6, bob=6 + 2 * math.sin(i), arm_f=(10, 30), arm_b=(-10, 30)))
    a["sad"] = sad
    # a fright: she jumps, hands up by her face, and shivers
    a["scared"] = [base.but(eyes="wide", mouth="o" if i < 4 else "grit", bob=-10 * ease(min(1, i / 2)) + 2 * (i % 2),
                            hx=3 * (-1) ** i, head=-4, arm_f=(150, 40), arm_b=(-150, -40), brows=3) for i in range(12)]
    # a passing train's wind: the hair streams back (looping), then settles
    a["hairBlow"] = [base.but(wind=0.85 + 0.15 * math.sin(i * math.pi / 2), head=-5, lean=-3, eyes="closed",
                              mouth="closed", extra=i / 8) for i in range(8)]
    a["hairFall"] = [base.but(wind=1 - ease(i / 9), head=-5 * (1 - i / 9), lean=-3 * (1 - i / 9),
                              eyes="closed" if i < 5 else "open", mouth="smile", extra=i / 10) for i in range(10)]
    return base, a


PARTNER_NAMES = {"dance": "bop", "hairBlow": "hair blow", "hairFall": "hair fall"}
LOOPING = ("hairBlow",)


def partner_atlas(rig, anims, prefix, draw=None):
    """The atlas and the character file's animation list of a partner: a dance
    split into danceLeft and danceRight, every other pose under its name.
    `draw` (rig, poses) makes the frames; the rig's own drawing by default."""
    at = Atlas()
    entries = []
    for anim, frames in anims.items():
        name = prefix + " " + PARTNER_NAMES.get(anim, anim.lower().replace("sing", "sing "))
        at.add_anim(name, (draw or render_all)(rig, frames))
        if anim == "dance":
            half = len(frames) // 2
            entries.append(anim_entry("danceLeft", name, indices=[len(frames) - 1] + list(range(0, half - 1))))
            entries.append(anim_entry("danceRight", name, indices=list(range(half, len(frames) - 1))))
        else:
            entries.append(anim_entry(anim, name, loop=anim in LOOPING))
    return at, entries


# ---------------------------------------------------------------- files


def anim_entry(anim, name, fps=FPS, loop=False, indices=None, offsets=(0, 0)):
    return {"anim": anim, "name": name, "fps": fps, "loop": loop, "indices": indices or [],
            "offsets": list(offsets)}


def char_file(image, anims, position, camera, icon, colors, flip, scale=1, sing=4, vocals=""):
    return {"animations": anims, "no_antialiasing": False, "image": image, "position": list(position),
            "healthicon": icon, "flip_x": flip, "healthbar_colors": list(colors), "camera_position": list(camera),
            "sing_duration": sing, "scale": scale, "vocals_file": vocals, "_editor_isPlayer": False}


def render_all(rig, frames, scale=1.0):
    out = []
    for p in frames:
        rig._extra = p.get("extra", 0) * 2 * math.pi
        out.append(rig.render(p, scale))
    return out


def stored_at(f, stored, size):
    """The character file `f` of frames rendered at `stored` of their world
    size (`size`, the rig's canvas): the file scales them back by 1 / stored,
    and each offset takes the shift that scale makes about the frame's
    centre, so the figure keeps its place and size on screen."""
    scale = round(1 / stored, 6)
    w, h = int(size[0] * stored), int(size[1] * stored)
    dx, dy = w / 2 * (scale - 1), h / 2 * (scale - 1)
    f["scale"] = scale
    for a in f["animations"]:
        a["offsets"] = [round(a["offsets"][0] - dx, 3), round(a["offsets"][1] - dy, 3)]
    return f


def bravio_atlas(rig, prefix, draw=render_all):
    """The player's atlas and its character file's animation list: every
    pose of `bravio_anims` under `prefix` ("<prefix> idle", "<prefix> sing
    left", "<prefix> miss left", ...), its frames made by `draw` (rig, poses)."""
    base, anims = bravio_anims()
    names = {"idle": "idle", "hey": "hey", "scared": "scared", "bfCatch": "catch"}
    for d in ("LEFT", "DOWN", "UP", "RIGHT"):
        names["sing" + d] = "sing " + d.lower()
        names["sing" + d + "miss"] = "miss " + d.lower()
    at = Atlas()
    entries = []
    for anim, frames in anims.items():
        name = prefix + " " + names[anim]
        at.add_anim(name, draw(rig, frames))
        entries.append(anim_entry(anim, name))
    return at, entries


def make_bravio(out):
    rig = Bravio()
    at, entries = bravio_atlas(rig, "bravio")
    at.save(out, "characters/Bravio")
    # the player's own files say so, and the character editor shows them on the player's side
    f = char_file("characters/Bravio", entries, (0, 300), (-60, -10), "bf", (46, 196, 182), True)
    f["_editor_isPlayer"] = True
    out.json("assets/shared/characters/bf.json", f)
    # the game-over figure shares the drawing
    at = Atlas()
    dnames = {"firstDeath": "bravio dying", "deathLoop": "bravio down", "deathConfirm": "bravio rise"}
    entries = []
    for anim, frames in death_anims().items():
        at.add_anim(dnames[anim], render_all(rig, frames))
        entries.append(anim_entry(anim, dnames[anim], loop=(anim == "deathLoop")))
    at.save(out, "characters/Bravio_dead")
    f = char_file("characters/Bravio_dead", entries, (0, 300), (0, 0), "bf", (46, 196, 182), True)
    f["_editor_isPlayer"] = True
    out.json("assets/shared/characters/bf-dead.json", f)


def make_morrow(out):
    rig = Morrow()
    base, anims = morrow_anims()
    at = Atlas()
    names = {"idle": "morrow idle", "hey": "morrow hey"}
    for d in ("LEFT", "DOWN", "UP", "RIGHT"):
        names["sing" + d] = "morrow sing " + d.lower()
        names["sing" + d + "miss"] = "morrow miss " + d.lower()
    entries = []
    for anim, frames in anims.items():
        at.add_anim(names[anim], render_all(rig, frames))
        entries.append(anim_entry(anim, names[anim]))
    at.save(out, "characters/Morrow")
    out.json("assets/shared/characters/morrow.json",
             char_file("characters/Morrow", entries, (0, 130), (120, 20), "morrow", (231, 182, 74), False))


def make_quessa(out):
    base, anims = quessa_anims()
    at, entries = partner_atlas(Quessa(), anims, "quessa")
    at.save(out, "characters/Quessa")
    out.json("assets/shared/characters/gf.json",
             char_file("characters/Quessa", entries, (0, 200), (0, 0), "gf", (229, 72, 126), False))


def make_title_dancer(out):
    rig = Quessa()
    rig.seated = False
    base = Pose(arm_f=(30, 40), arm_b=(-30, 40), legs=((-30, 0), (32, 0)), hand_f="open", hand_b="open",
                mouth="smile")
    frames = []
    for i in range(31):
        half = i // 15
        t = (i % 15) / 15
        side = -1 if half == 0 else 1
        if i == 30:
            side, t = 1, 0
        k = math.sin(t * math.pi)
        drop = ease(min(1, t * 2.5))
        frames.append(base.but(head=side * 10 * k, lean=side * 5 * k, bob=12 * (1 - drop), hx=side * 4 * k,
                               arm_f=(60 + 90 * k * (side > 0), 30 + 40 * k), arm_b=(-60 - 90 * k * (side < 0), 30),
                               legs=((-30 + side * 6 * k, 0), (32 + side * 6 * k, -10 * k * (side > 0))),
                               blink=(i in (10, 11)), mouth="smile" if k < 0.6 else "open"))
    at = Atlas()
    at.add_anim("gfDance", render_all(rig, frames))
    at.save(out, "gfDanceTitle")


# ---------------------------------------------------------------- icons and menu figures


def head_icon(rig, pose, zoom, dy):
    surf, ctx = canvas(150, 150)
    ctx.translate(75, 75 + dy)
    ctx.scale(zoom, zoom)
    ctx.save()
    if rig.facing < 0:
        ctx.scale(-1, 1)
    rig.head(ctx, pose)
    ctx.restore()
    return surf


def icon_pair(rig, zoom, dy, normal, losing):
    import core
    sheet, ctx = canvas(300, 150)
    for i, p in enumerate((normal, losing)):
        im = head_icon(rig, p, zoom, dy)
        ctx.set_source_surface(im, 150 * i, 0)
        ctx.paint()
    return sheet


ICON_FACES = (Pose(mouth="smile", eyes="open"), Pose(mouth="frown", eyes="sad", brows=4))


def player_icon():
    """The player's health icon: its face doing well and losing."""
    return icon_pair(Bravio(), 0.8, 74, *ICON_FACES)


def make_icons(out):
    ok, bad = ICON_FACES
    out.png("assets/shared/images/icons/icon-bf.png", player_icon())
    out.png("assets/shared/images/icons/icon-morrow.png", icon_pair(Morrow(), 0.5, 50, ok, bad))
    out.png("assets/shared/images/icons/icon-gf.png", icon_pair(Quessa(), 0.9, 60, ok, bad))
    # the face shown for a character without an icon of its own
    face, ctx = canvas(300, 150)
    for i, kind in enumerate((ok, bad)):
        ctx.save()
        ctx.translate(75 + 150 * i, 75)
        ellipse(ctx, 0, 0, 56, 58)
        fill_stroke(ctx, rgb(0xB8B3C8), INK, 6)
        from rig import eye, mouth
        eye(ctx, -20, -8, 11, kind["eyes"], (0, 0), rgb(0x555566))
        eye(ctx, 20, -8, 11, kind["eyes"], (0, 0), rgb(0x555566))
        mouth(ctx, 0, 24, 26, kind["mouth"])
        ctx.restore()
    out.png("assets/shared/images/icons/icon-face.png", face)


class MenuDad(Morrow):
    """The week editor's stand-in opponent: Morrow's build in a wine-red coat."""
    sleeve = rgb(0x6A2434)
    coat = rgb(0x6A2434)
    trim = rgb(0xC8D0DA)
    pants = rgb(0x2A1C22)


def make_menu_characters(out):
    """Story-menu figures: smaller versions of the singers, idle and confirm."""
    specs = [("bf", Bravio(), bravio_anims, "Menu_Bravio", "M Bravio Idle", "M Bravio Hey", 0.56, (20, -40), False),
             ("morrow", Morrow(), morrow_anims, "Menu_Morrow", "M Morrow Idle", "", 0.5, (60, 20), False),
             ("gf", Quessa(), quessa_anims, "Menu_Quessa", "M Quessa Idle", "", 0.56, (40, -10), False),
             # the opponent of a new week in the week editor, and that editor's start record
             ("dad", MenuDad(), morrow_anims, "Menu_Dad", "M Dad Idle", "", 0.5, (60, 20), False)]
    for name, rig, fn, image, idle_p, confirm_p, scale, pos, flip in specs:
        base, anims = fn()
        at = Atlas()
        idle = anims.get("idle") or anims["dance"][::2]
        at.add_anim(idle_p, [rig.render(p, scale) for p in idle])
        if confirm_p:
            at.add_anim(confirm_p, [rig.render(p, scale) for p in anims["hey"]])
        at.save(out, "menucharacters/" + image)
        out.json("assets/shared/images/menucharacters/%s.json" % name,
                 {"image": image, "scale": 1, "position": list(pos), "idle_anim": idle_p,
                  "confirm_anim": confirm_p, "flipX": flip})


JOBS = [("bravio", make_bravio), ("morrow", make_morrow), ("quessa", make_quessa), ("title-dancer", make_title_dancer),
        ("icons", make_icons), ("menu-characters", make_menu_characters)]
