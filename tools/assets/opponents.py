"""The opponents of the later weeks, one a week (the first week's is Morrow
the lamplighter, in characters.py): Mr. Quill the academy's teacher
("mentor", in pixel art, the teacher of the academy's dialogue
portraits), Corvin the night-line conductor ("corvin", the harbor), Rhea
who races the sunset ("rhea", the coupe), Hollis the pumpkin-headed
scarecrow of the eerie house ("hollis"), Juniper the plaza's cider seller
("juniper", both plaza songs) and Captain Harrow of the front ("harrow",
the rover). Each has its character file with the animations every
opponent plays (idle, the four sing poses and their misses, hey), its
health icon and its story-menu figure.

The figures are drawn with the puppet rig of rig.py in the style of the
other singers. Their files put the feet where Morrow's stand, so a stage
file's opponent position means the same spot whoever sings there.
"""
import math

import characters as ch
import stagecast
from atlas import Atlas
from core import INK, ellipse, fill_stroke, poly, radial, rgb, rounded_rect, shade, smooth
from rig import OL, Pose, Rig

IMG = "assets/shared/images/"

# Where Morrow's feet stand relative to his character's place (his file's
# position plus his rig's origin): every opponent's file aims there.
FEET = (250, 750)


def tool(ctx, x, y, ang):
    """Moves into a hand's frame: the hand at (0, 0), the forearm's direction up."""
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(math.radians(-ang) + math.pi)


def line(ctx, colour, width):
    """Strokes the path drawn so far."""
    ctx.set_source_rgba(*colour)
    ctx.set_line_width(width)
    ctx.stroke()


# ---------------------------------------------------------------- the academy's teacher


class Mentor(Rig):
    """The academy's teacher: brown hair, round spectacles, a navy jacket with
    a red bow tie, a pointer in one hand and the register in the other."""
    facing = 1
    back_arm_over = True
    size = (440, 560)
    origin = (220, 540)
    leg = (66, 64)
    arm = (52, 50)
    hip_y = -130
    shoulder = (30, -112)
    neck = -124
    limb_w = 24
    skin = rgb(0xF4D2B4)
    sleeve = rgb(0x3C4678)
    jacket = rgb(0x3C4678)
    pants = rgb(0x2E2A3A)
    shoe = rgb(0x5A3A2A)
    hair = rgb(0x6A4A3A)
    iris = rgb(0x5A4A3A)

    def torso(self, ctx, p):
        smooth(ctx, [(-40, 18), (-42, -40), (-38, -110), (-14, -124), (16, -124), (40, -110), (44, -40), (42, 18)],
               tension=0.55)
        fill_stroke(ctx, self.jacket, INK, OL)
        # the shirt between the lapels, and the bow tie
        poly(ctx, [(-12, -122), (14, -122), (6, -60), (-4, -60)])
        fill_stroke(ctx, rgb(0xF2EEE6), INK, 3.5)
        for side in (-1, 1):
            poly(ctx, [(2, -112), (2 + side * 18, -122), (2 + side * 18, -100)])
            fill_stroke(ctx, rgb(0xC8324A), INK, 3)
        ellipse(ctx, 2, -111, 5, 5)
        fill_stroke(ctx, rgb(0xA02438), INK, 2.5)
        for y in (-50, -24):
            ellipse(ctx, 12, y, 4.5, 4.5)
            fill_stroke(ctx, rgb(0xE0C070), INK, 2.5)
        # a pocket with a pen
        rounded_rect(ctx, -34, -92, 20, 16, 3)
        fill_stroke(ctx, shade(self.jacket, 0.85), INK, 3)
        ctx.rectangle(-28, -100, 4, 10)
        fill_stroke(ctx, rgb(0xE8414F), INK, 2)

    def head(self, ctx, p):
        cy = -60
        # the bun at the back
        ellipse(ctx, -44, cy - 36, 24, 22)
        fill_stroke(ctx, shade(self.hair, 0.85), INK, OL)
        ellipse(ctx, 4, cy, 54, 58)
        fill_stroke(ctx, self.skin, INK, OL)
        # hair swept up from a side parting
        smooth(ctx, [(-56, cy + 10), (-58, cy - 34), (-30, cy - 62), (20, cy - 66), (58, cy - 40), (60, cy - 14),
                     (36, cy - 34), (10, cy - 40), (-20, cy - 34), (-40, cy - 14)], tension=0.45)
        fill_stroke(ctx, self.hair, INK, OL)
        ctx.move_to(-10, cy - 58)
        ctx.line_to(14, cy - 48)
        line(ctx, shade(self.hair, 1.35), 4)
        self.face(ctx, p, ex=34, ey=cy + 2, er=11, mx=30, my=cy + 30, mw=22)
        # round spectacles over the eyes
        for gx in (4, 38):
            ellipse(ctx, gx, cy + 1, 17, 15)
            ctx.set_source_rgba(0.85, 0.92, 1.0, 0.25)
            ctx.fill_preserve()
            line(ctx, INK, 4)
        ctx.move_to(21, cy)
        ctx.line_to(21, cy)
        ctx.move_to(-13, cy)
        ctx.line_to(-40, cy - 6)
        line(ctx, INK, 4)

    def hand(self, ctx, at, ang, kind, back):
        x, y = at
        if kind == "book":
            tool(ctx, x, y, ang)
            ctx.rotate(math.pi / 2)
            rounded_rect(ctx, -30, -10, 60, 44, 4)
            fill_stroke(ctx, rgb(0x7A2E3A), INK, 4)
            ctx.rectangle(-24, -6, 48, 4)
            ctx.set_source_rgba(*rgb(0xF2E6C8))
            ctx.fill()
            ctx.restore()
        elif kind == "pointer":
            tool(ctx, x, y, ang)
            for w, col in ((9, INK), (4, rgb(0xB07A44))):
                ctx.move_to(0, 8)
                ctx.line_to(0, -90)
                line(ctx, col, w)
            ellipse(ctx, 0, -92, 5, 5)
            fill_stroke(ctx, rgb(0xF2EEE6), INK, 2.5)
            ctx.restore()
        ellipse(ctx, x, y, 11, 11)
        fill_stroke(ctx, shade(self.skin, 0.9) if back else self.skin, INK, OL)


# ---------------------------------------------------------------- the night line's conductor


class Corvin(Rig):
    """The night line's conductor: a burgundy coat with brass buttons, a peaked
    cap, a signal lamp with a green lens."""
    facing = 1
    back_arm_over = True
    size = (500, 620)
    origin = (240, 600)
    leg = (80, 78)
    arm = (62, 58)
    hip_y = -160
    shoulder = (34, -142)
    neck = -156
    limb_w = 24
    skin = rgb(0x9A6440)
    sleeve = rgb(0x7A1F2B)
    coat = rgb(0x7A1F2B)
    brass = rgb(0xE2B44A)
    pants = rgb(0x22202E)
    shoe = rgb(0x141218)
    iris = rgb(0x6FD0FF)

    def torso(self, ctx, p):
        flare = 5 * math.sin(p["extra"] * math.pi * 2)
        smooth(ctx, [(-46 - flare, 70), (-48, 0), (-44, -128), (-18, -156), (20, -156), (46, -128), (50, 0),
                     (54 + flare, 70), (4, 78)], tension=0.5)
        fill_stroke(ctx, self.coat, INK, OL)
        ctx.move_to(4, -150)
        ctx.line_to(6, 74)
        line(ctx, INK, 3.5)
        for y in (-124, -94, -64, -34, -4):
            for dx in (-12, 20):
                ellipse(ctx, dx, y, 5, 5)
                fill_stroke(ctx, self.brass, INK, 2.5)
        # the belt and its buckle
        ctx.rectangle(-48, 14, 100, 14)
        fill_stroke(ctx, rgb(0x2A1A1E), INK, 3.5)
        rounded_rect(ctx, -6, 12, 20, 18, 3)
        fill_stroke(ctx, self.brass, INK, 3)
        # the epaulettes
        for x in (-40, 40):
            rounded_rect(ctx, x - 16, -160, 32, 12, 5)
            fill_stroke(ctx, self.brass, INK, 3)

    def head(self, ctx, p):
        cy = -60
        poly(ctx, [(-30, 8), (-22, -18), (24, -18), (32, 8)])
        fill_stroke(ctx, shade(self.coat, 0.75), INK, OL)
        smooth(ctx, [(-42, cy - 30), (44, cy - 34), (52, cy + 10), (34, cy + 52), (0, cy + 60), (-40, cy + 24)],
               tension=0.6)
        fill_stroke(ctx, self.skin, INK, OL)
        # sideburns and a trim beard line
        for pts in ([(-44, cy - 20), (-48, cy + 22), (-30, cy + 30), (-32, cy - 6)],
                    [(-20, cy + 44), (10, cy + 60), (40, cy + 42), (30, cy + 54), (4, cy + 66), (-18, cy + 54)]):
            smooth(ctx, pts, tension=0.5)
            fill_stroke(ctx, rgb(0x2A1E22), INK, 3)
        self.face(ctx, p, ex=34, ey=cy + 2, er=11, mx=28, my=cy + 32, mw=24)
        # the peaked cap with its badge
        ctx.save()
        ctx.translate(4, cy - 34)
        ctx.rotate(-0.06)
        smooth(ctx, [(-50, 6), (-54, -34), (-20, -52), (34, -52), (58, -30), (54, 6)], tension=0.45)
        fill_stroke(ctx, rgb(0x1E2440), INK, OL)
        ctx.rectangle(-50, -6, 104, 14)
        fill_stroke(ctx, self.brass, INK, 3.5)
        poly(ctx, [(18, 8), (84, 10), (78, 20), (14, 18)])
        fill_stroke(ctx, rgb(0x121628), INK, 4)
        ellipse(ctx, 14, -26, 11, 11)
        fill_stroke(ctx, self.brass, INK, 3)
        ctx.restore()

    def hand(self, ctx, at, ang, kind, back):
        x, y = at
        if kind == "signal":
            # the signal lamp hangs from the hand by its handle
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(0.12 * math.sin(ch.p_extra(self)))
            ctx.move_to(-14, 0)
            ctx.curve_to(-14, -18, 14, -18, 14, 0)
            line(ctx, INK, 5)
            rounded_rect(ctx, -24, 4, 48, 58, 8)
            fill_stroke(ctx, rgb(0x3A3A48), INK, 4)
            ctx.set_source(radial(ctx, 0, 34, 4, 70, [(0, (0.5, 1, 0.6, 0.7)), (1, (0.3, 1, 0.5, 0))]))
            ctx.paint()
            ellipse(ctx, 0, 33, 15, 15)
            fill_stroke(ctx, rgb(0x6CF08A), INK, 3.5)
            ctx.restore()
        ellipse(ctx, x, y, 11, 11)
        fill_stroke(ctx, shade(self.skin, 0.9) if back else self.skin, INK, OL)
        if kind == "point":
            tool(ctx, x, y, ang)
            rounded_rect(ctx, -4, -30, 8, 26, 4)
            fill_stroke(ctx, self.skin, INK, 3.5)
            ctx.restore()


# ---------------------------------------------------------------- the sunset racer


class Rhea(Rig):
    """A racer of the sunset road: a big crown of curls, driving goggles
    pushed up, an orange jacket with pink stripes and a scarf in the wind."""
    facing = 1
    size = (500, 580)
    origin = (250, 560)
    leg = (66, 64)
    arm = (52, 50)
    hip_y = -132
    shoulder = (30, -108)
    neck = -120
    limb_w = 22
    skin = rgb(0xC98A62)
    sleeve = rgb(0xF06A3A)
    jacket = rgb(0xF06A3A)
    stripe = rgb(0xFF8FC0)
    pants = rgb(0x2C2C54)
    shoe = rgb(0xF2F2F2)
    hair = rgb(0x4A2230)
    iris = rgb(0x8A4AE0)

    def behind(self, ctx, p):
        # the scarf's long end streams back behind the shoulders
        w = 0.6 + 0.4 * math.sin(p["extra"] * math.pi * 2)
        smooth(ctx, [(-10, -240), (-110, -250 - 14 * w), (-200, -226 - 24 * w), (-130, -222), (-16, -222)],
               tension=0.5)
        fill_stroke(ctx, rgb(0xFF7FB0), INK, 4)

    def torso(self, ctx, p):
        smooth(ctx, [(-38, 8), (-40, -44), (-40, -96), (-14, -112), (16, -112), (40, -96), (40, -44), (38, 8)],
               tension=0.6)
        fill_stroke(ctx, self.jacket, INK, OL)
        for dx in (-24, 24):
            ctx.move_to(dx, -104)
            ctx.line_to(dx * 1.1, 4)
            line(ctx, self.stripe, 8)
        ctx.move_to(0, -110)
        ctx.line_to(2, 6)
        line(ctx, INK, 3)
        # the scarf's knot at the neck
        smooth(ctx, [(-30, -118), (30, -118), (26, -96), (-26, -96)], tension=0.4)
        fill_stroke(ctx, rgb(0xFF7FB0), INK, 4)

    def head(self, ctx, p):
        cy = -62
        # the curls behind the face
        for k in range(9):
            a = math.pi * (0.9 + k / 8 * 1.25)
            ellipse(ctx, 0 + math.cos(a) * 64, cy - 6 + math.sin(a) * 58, 30, 30)
            fill_stroke(ctx, self.hair, INK, OL)
        ellipse(ctx, 6, cy + 2, 50, 54)
        fill_stroke(ctx, self.skin, INK, OL)
        # curls falling on the forehead
        for cx_, cy_, r in ((-30, cy - 40, 22), (-4, cy - 50, 22), (24, cy - 46, 20), (46, cy - 30, 16)):
            ellipse(ctx, cx_, cy_, r, r * 0.9)
            fill_stroke(ctx, self.hair, INK, 4)
        # the goggles up on the curls
        ctx.move_to(-54, cy - 36)
        ctx.line_to(58, cy - 40)
        line(ctx, rgb(0x3A2A2A), 9)
        for gx in (8, 40):
            ellipse(ctx, gx, cy - 40, 15, 12)
            fill_stroke(ctx, rgb(0xFFB347), INK, 4)
            ellipse(ctx, gx - 4, cy - 44, 4, 3)
            ctx.set_source_rgba(1, 1, 1, 0.9)
            ctx.fill()
        ellipse(ctx, 44, cy + 20, 9, 5)
        ctx.set_source_rgba(1, 0.45, 0.5, 0.45)
        ctx.fill()
        self.face(ctx, p, ex=34, ey=cy + 4, er=12, mx=30, my=cy + 30, mw=24)

    def hand(self, ctx, at, ang, kind, back):
        x, y = at
        ellipse(ctx, x, y, 11, 11)
        fill_stroke(ctx, shade(self.skin, 0.9) if back else self.skin, INK, OL)
        if kind == "glove":
            # a driving glove's cuff
            tool(ctx, x, y, ang)
            rounded_rect(ctx, -12, 4, 24, 10, 3)
            fill_stroke(ctx, rgb(0x3A2A2A), INK, 3)
            ctx.restore()


# ---------------------------------------------------------------- the eerie house's scarecrow


class Hollis(Rig):
    """A scarecrow with a carved pumpkin for a head, candle-lit from inside,
    a floppy straw hat, a patched purple coat and straw for hands."""
    facing = 1
    back_arm_over = True
    size = (520, 640)
    origin = (250, 620)
    leg = (80, 78)
    arm = (62, 58)
    hip_y = -158
    shoulder = (36, -132)
    neck = -146
    limb_w = 18
    skin = rgb(0xE8C060)
    sleeve = rgb(0x5E3E86)
    coat = rgb(0x5E3E86)
    pants = rgb(0x4A6A3A)
    shoe = rgb(0x3A2A20)
    pumpkin = rgb(0xF08A24)

    def torso(self, ctx, p):
        smooth(ctx, [(-46, 40), (-44, -20), (-40, -124), (-16, -142), (18, -142), (42, -124), (48, -20), (52, 40),
                     (26, 30), (6, 46), (-16, 30)], tension=0.4)
        fill_stroke(ctx, self.coat, INK, OL)
        # patches and a rope belt
        for x, y, w, h, col in ((-30, -100, 24, 22, 0xC8A04A), (10, -50, 26, 24, 0x3E8C6A)):
            ctx.rectangle(x, y, w, h)
            fill_stroke(ctx, rgb(col), INK, 3)
            for k in range(3):
                ctx.move_to(x + 4 + k * 8, y - 3)
                ctx.line_to(x + 4 + k * 8, y + 3)
            line(ctx, INK, 2)
        ctx.move_to(-46, 0)
        ctx.curve_to(-10, 8, 20, 8, 50, 0)
        line(ctx, rgb(0xC8A04A), 8)
        # straw at the collar
        for k in range(7):
            a = -0.9 + k * 0.3
            ctx.move_to(0, -140)
            ctx.line_to(math.sin(a) * 40, -140 - math.cos(a) * 22)
        line(ctx, self.skin, 5)

    def head(self, ctx, p):
        cy = -64
        # the pumpkin with its ribs and stem
        ellipse(ctx, 4, cy, 70, 60)
        fill_stroke(ctx, self.pumpkin, INK, OL)
        for dx in (-40, -14, 22, 48):
            ctx.move_to(4 + dx * 0.3, cy - 58)
            ctx.curve_to(4 + dx * 1.3, cy - 30, 4 + dx * 1.3, cy + 30, 4 + dx * 0.3, cy + 58)
        line(ctx, shade(self.pumpkin, 0.7), 4)
        # the carved eyes and mouth, lit from inside
        glow = rgb(0xFFE36A)
        blink = p["blink"] or p["eyes"] == "closed"
        h = {"wide": 1.35, "sad": 0.6, "happy": 0.5}.get(p["eyes"], 1.0)
        for ex in (-12, 34):
            if blink:
                ctx.move_to(ex - 12, cy - 6)
                ctx.line_to(ex + 12, cy - 6)
                line(ctx, INK, 5)
                continue
            ctx.set_source(radial(ctx, ex, cy - 8, 2, 30, [(0, (1, 0.9, 0.4, 0.8)), (1, (1, 0.7, 0.2, 0))]))
            ctx.paint()
            poly(ctx, [(ex - 13, cy), (ex + 13, cy), (ex + 2 * p["look"][0], cy - 22 * h)])
            fill_stroke(ctx, glow, INK, 3.5)
        kind = p["mouth"]
        open_ = {"open": 18, "wide": 28, "o": 22, "grit": 10, "smile": 12}.get(kind, 6)
        top = cy + 22
        if kind == "frown":
            pts = [(-26, top + 14), (-10, top + 4), (6, top + 8), (22, top + 2), (40, top + 14), (6, top + 20)]
        else:
            pts = [(-28, top), (-14, top + 6), (-4, top), (8, top + 6), (20, top), (32, top + 6), (42, top),
                   (30, top + open_), (6, top + open_ + 6), (-18, top + open_)]
        poly(ctx, pts)
        fill_stroke(ctx, glow, INK, 3.5)
        # the floppy straw hat
        ctx.save()
        ctx.translate(2, cy - 50)
        ctx.rotate(-0.1)
        smooth(ctx, [(-96, 10), (-40, -4), (-30, -60), (10, -96), (34, -60), (40, -4), (100, 8), (0, 22)],
               tension=0.45)
        fill_stroke(ctx, rgb(0x9A7A3A), INK, OL)
        ctx.rectangle(-36, -14, 76, 12)
        fill_stroke(ctx, rgb(0x6A2A4A), INK, 3)
        ctx.restore()

    def hand(self, ctx, at, ang, kind, back):
        x, y = at
        # a tuft of straw for a hand
        tool(ctx, x, y, ang)
        for k in range(5):
            a = -0.5 + k * 0.25
            ctx.move_to(0, 0)
            ctx.line_to(math.sin(a) * 24, -math.cos(a) * 24)
        ctx.set_source_rgba(*INK)
        ctx.set_line_width(8)
        ctx.stroke_preserve()
        line(ctx, (shade(self.skin, 0.85) if back else self.skin), 4)
        ctx.restore()
        if kind == "sickle":
            # a little crooked cane of a branch
            tool(ctx, x, y, ang)
            for w, col in ((12, INK), (6, rgb(0x6B4A2E))):
                ctx.move_to(0, 140)
                ctx.line_to(0, -110)
                ctx.curve_to(0, -150, 40, -150, 44, -120)
                line(ctx, col, w)
            ctx.restore()


# ---------------------------------------------------------------- the plaza's cider seller


class Juniper(Rig):
    """The plaza's cider seller: a blond braid, red ear muffs, a puffy teal
    coat, a striped scarf and a steaming mug."""
    facing = 1
    back_arm_over = True
    size = (480, 560)
    origin = (240, 540)
    leg = (60, 58)
    arm = (50, 48)
    hip_y = -124
    shoulder = (32, -100)
    neck = -112
    limb_w = 26
    skin = rgb(0xF5CDB0)
    sleeve = rgb(0x2A8C8C)
    coat = rgb(0x2A8C8C)
    pants = rgb(0x3A2E4A)
    shoe = rgb(0x7A4A2A)
    hair = rgb(0xF2C14E)
    iris = rgb(0x2E8B57)

    def torso(self, ctx, p):
        smooth(ctx, [(-48, 22), (-50, -40), (-46, -100), (-16, -114), (18, -114), (48, -100), (52, -40), (50, 22)],
               tension=0.6)
        fill_stroke(ctx, self.coat, INK, OL)
        # the puffy coat's quilting
        for y in (-70, -36, -4):
            ctx.move_to(-46, y)
            ctx.curve_to(-14, y + 8, 18, y + 8, 50, y)
        line(ctx, shade(self.coat, 0.75), 4)
        ctx.move_to(2, -112)
        ctx.line_to(4, 20)
        line(ctx, INK, 3)

    def head(self, ctx, p):
        cy = -62
        # the braid down the back
        for k in range(5):
            ellipse(ctx, -44 - k * 5, cy + 10 + k * 22, 13 - k, 14 - k)
            fill_stroke(ctx, shade(self.hair, 0.88), INK, 4)
        # the striped scarf round the neck
        rounded_rect(ctx, -44, cy + 44, 92, 26, 12)
        fill_stroke(ctx, rgb(0xE84A5F), INK, OL)
        for x in (-26, -4, 18, 40):
            ctx.rectangle(x, cy + 47, 8, 20)
            ctx.set_source_rgba(*rgb(0xF4F8FF))
            ctx.fill()
        ellipse(ctx, 4, cy, 50, 54)
        fill_stroke(ctx, self.skin, INK, OL)
        # hair parted in the middle
        smooth(ctx, [(-52, cy + 14), (-50, cy - 36), (-10, cy - 60), (40, cy - 54), (58, cy - 18), (50, cy - 10),
                     (30, cy - 30), (2, cy - 40), (-24, cy - 28), (-40, cy - 4)], tension=0.45)
        fill_stroke(ctx, self.hair, INK, OL)
        # ear muffs on a band over the head
        ctx.move_to(-44, cy - 6)
        ctx.curve_to(-40, cy - 78, 40, cy - 80, 46, cy - 10)
        ctx.set_source_rgba(*INK)
        ctx.set_line_width(10)
        ctx.stroke_preserve()
        line(ctx, rgb(0xB8C0CC), 5)
        ellipse(ctx, -44, cy + 2, 17, 19)
        fill_stroke(ctx, rgb(0xE84A5F), INK, OL)
        ellipse(ctx, 44, cy + 20, 9, 5)
        ctx.set_source_rgba(1, 0.45, 0.5, 0.55)
        ctx.fill()
        self.face(ctx, p, ex=32, ey=cy + 4, er=12, mx=28, my=cy + 30, mw=22)

    def hand(self, ctx, at, ang, kind, back):
        x, y = at
        if kind == "mug":
            # held upright whatever the arm does, steam rising from it
            rounded_rect(ctx, x - 16, y - 34, 32, 38, 6)
            fill_stroke(ctx, rgb(0xF4F8FF), INK, 4)
            ctx.rectangle(x - 16, y - 26, 32, 8)
            ctx.set_source_rgba(*rgb(0xE84A5F))
            ctx.fill()
            ellipse(ctx, x, y - 34, 16, 4)
            fill_stroke(ctx, rgb(0xC87A3A), INK, 3)
            s = ch.p_extra(self)
            for k in (-6, 6):
                ctx.move_to(x + k, y - 42)
                ctx.curve_to(x + k + 8 * math.sin(s), y - 56, x + k - 8 * math.sin(s), y - 66, x + k, y - 80)
            line(ctx, (1, 1, 1, 0.6), 4)
        # mittens
        ellipse(ctx, x, y, 13, 13)
        fill_stroke(ctx, shade(rgb(0xE84A5F), 0.85) if back else rgb(0xE84A5F), INK, OL)


# ---------------------------------------------------------------- the front's captain


class Harrow(Rig):
    """Captain Harrow: an olive field uniform with a sash, an officer's cap
    with a star, an eye patch, a grey moustache and a loudhailer."""
    facing = 1
    back_arm_over = True
    size = (540, 620)
    origin = (260, 600)
    leg = (74, 72)
    arm = (60, 56)
    hip_y = -148
    shoulder = (40, -128)
    neck = -142
    limb_w = 28
    skin = rgb(0xD9A27A)
    sleeve = rgb(0x5E6B3A)
    uniform = rgb(0x5E6B3A)
    pants = rgb(0x4A5230)
    shoe = rgb(0x2A2418)
    iris = rgb(0x3A5A2A)

    def torso(self, ctx, p):
        smooth(ctx, [(-50, 10), (-54, -50), (-50, -120), (-20, -140), (22, -140), (52, -120), (56, -50), (52, 10)],
               tension=0.55)
        fill_stroke(ctx, self.uniform, INK, OL)
        # the sash across the chest, pockets and medals
        poly(ctx, [(-44, -126), (-28, -134), (50, -6), (34, 4)])
        fill_stroke(ctx, rgb(0xB8322E), INK, 3.5)
        for x in (-38, 14):
            rounded_rect(ctx, x, -96, 24, 18, 3)
            fill_stroke(ctx, shade(self.uniform, 0.82), INK, 3)
        for k, col in enumerate((0xE2B44A, 0xC8D0DA, 0xE2B44A)):
            ellipse(ctx, -32 + k * 10, -108, 4.5, 4.5)
            fill_stroke(ctx, rgb(col), INK, 2)
        ctx.rectangle(-52, -6, 106, 14)
        fill_stroke(ctx, rgb(0x3A2A1A), INK, 3.5)

    def head(self, ctx, p):
        cy = -58
        poly(ctx, [(-34, 10), (-24, -16), (26, -16), (36, 10)])
        fill_stroke(ctx, shade(self.uniform, 0.8), INK, OL)
        # a square jaw
        smooth(ctx, [(-46, cy - 30), (46, cy - 34), (54, cy + 20), (40, cy + 56), (-20, cy + 60), (-46, cy + 30)],
               tension=0.35)
        fill_stroke(ctx, self.skin, INK, OL)
        ellipse(ctx, -46, cy + 6, 11, 15)
        fill_stroke(ctx, shade(self.skin, 0.9), INK, 4)
        self.face(ctx, p, ex=34, ey=cy + 2, er=11, mx=26, my=cy + 40, mw=24)
        # the patch over the near eye, its strap round the head
        ctx.move_to(-48, cy - 20)
        ctx.line_to(52, cy + 8)
        line(ctx, INK, 5)
        smooth(ctx, [(24, cy - 8), (46, cy - 8), (46, cy + 14), (34, cy + 18), (24, cy + 10)], tension=0.4)
        fill_stroke(ctx, rgb(0x1E1E24), INK, 3.5)
        # the moustache
        smooth(ctx, [(0, cy + 28), (18, cy + 20), (34, cy + 26), (52, cy + 22), (48, cy + 34), (30, cy + 36),
                     (18, cy + 32), (4, cy + 38)], tension=0.45)
        fill_stroke(ctx, rgb(0xB8B8C0), INK, 3.5)
        # the officer's cap with a star
        ctx.save()
        ctx.translate(4, cy - 34)
        ctx.rotate(-0.05)
        smooth(ctx, [(-56, 4), (-62, -30), (-20, -56), (40, -54), (66, -28), (58, 4)], tension=0.45)
        fill_stroke(ctx, self.uniform, INK, OL)
        ctx.rectangle(-54, -8, 112, 14)
        fill_stroke(ctx, rgb(0x3A2A1A), INK, 3.5)
        poly(ctx, [(20, 6), (90, 10), (84, 20), (14, 16)])
        fill_stroke(ctx, rgb(0x2A2418), INK, 4)
        pts = []
        for k in range(10):
            r = 12 if k % 2 == 0 else 5
            a = math.pi * k / 5 - math.pi / 2
            pts.append((14 + math.cos(a) * r, -28 + math.sin(a) * r))
        poly(ctx, pts)
        fill_stroke(ctx, rgb(0xE2B44A), INK, 2.5)
        ctx.restore()

    def hand(self, ctx, at, ang, kind, back):
        x, y = at
        if kind == "loudhailer":
            # the loudhailer held by its grip, its bell pointing ahead
            ctx.save()
            ctx.translate(x, y)
            poly(ctx, [(-8, -8), (30, -20), (70, -44), (74, 16), (30, 6), (-8, 8)])
            fill_stroke(ctx, rgb(0xD8D2B8), INK, 4)
            ellipse(ctx, 72, -14, 8, 30)
            fill_stroke(ctx, rgb(0x8A8470), INK, 3.5)
            ctx.rectangle(-4, 0, 12, 26)
            fill_stroke(ctx, rgb(0x3A3A48), INK, 3)
            ctx.restore()
        ellipse(ctx, x, y, 13, 13)
        fill_stroke(ctx, shade(self.skin, 0.9) if back else self.skin, INK, OL)
        if kind == "point":
            tool(ctx, x, y, ang)
            rounded_rect(ctx, -4.5, -32, 9, 28, 4)
            fill_stroke(ctx, self.skin, INK, 3.5)
            ctx.restore()


# ---------------------------------------------------------------- poses


def opponent_anims(rig, base, held=None):
    """idle, the four sing poses and their misses, and hey; `held` keeps the
    far arm and its hand (a prop) as in the base pose throughout."""
    a = {"idle": ch.idle_frames(base, 14, 8)}
    for d in ("LEFT", "DOWN", "UP", "RIGHT"):
        a["sing" + d] = ch.sing_frames(base, d, rig.facing)
        a["sing" + d + "miss"] = ch.sing_frames(base, d, rig.facing, miss=True)
    a["hey"] = ch.hey_frames(base)
    for p in a["hey"]:
        p["hand_f"] = base["hand_f"] if base["hand_f"] != "mic" else "open"
    if held:
        for name in a:
            if name != "idle":
                for p in a[name]:
                    p["arm_b"] = base["arm_b"]
                    p["hand_b"] = base["hand_b"]
    return a


def mentor_anims():
    return Pose(arm_f=(30, 50), arm_b=(-30, 60), legs=((-22, 0), (26, 0)), hand_f="pointer", hand_b="book")


def corvin_anims():
    return Pose(arm_f=(30, 50), arm_b=(-12, 10), legs=((-30, 0), (32, 0)), hand_f="point", hand_b="signal")


def rhea_anims():
    return Pose(arm_f=(36, 60), arm_b=(-24, 40), legs=((-30, 0), (34, 0)), hand_f="glove", hand_b="glove")


def hollis_anims():
    return Pose(arm_f=(40, 40), arm_b=(-20, 40), legs=((-30, 0), (32, 0)), hand_f="straw", hand_b="sickle")


def juniper_anims():
    return Pose(arm_f=(30, 50), arm_b=(-20, 100), legs=((-26, 0), (30, 0)), hand_f="open", hand_b="mug")


def harrow_anims():
    return Pose(arm_f=(30, 50), arm_b=(-10, 80), legs=((-34, 0), (38, 0)), hand_f="point", hand_b="loudhailer")


# key: (rig class, base pose, image name, name in frame names, health icon, bar colour, the far arm holds a prop,
#       icon zoom and drop, pixel art)
CAST = {
    "mentor": (Mentor, mentor_anims, "MentorPixel", "mentor", "mentor-pixel", (60, 70, 120), True, 0.8, 64, True),
    "corvin": (Corvin, corvin_anims, "Corvin", "corvin", "corvin", (122, 31, 43), True, 0.68, 56, False),
    "rhea": (Rhea, rhea_anims, "Rhea", "rhea", "rhea", (240, 106, 58), False, 0.78, 60, False),
    "hollis": (Hollis, hollis_anims, "Hollis", "hollis", "hollis", (240, 138, 36), True, 0.62, 56, False),
    # her scarf's red: her coat's teal is too near the player's own on the health bar
    "juniper": (Juniper, juniper_anims, "Juniper", "juniper", "juniper", (232, 74, 95), True, 0.8, 56, False),
    "harrow": (Harrow, harrow_anims, "Harrow", "harrow", "harrow", (94, 107, 58), True, 0.66, 54, False),
}


def frames_for(key, rig, frames):
    if CAST[key][9]:
        return stagecast.pixel_frames(rig, frames)
    return ch.render_all(rig, frames)


def frame_name(anim):
    """"idle", "hey", "sing left", "miss left": no name starts another."""
    if anim.startswith("sing"):
        d = anim[4:].replace("miss", "").lower()
        return ("miss " if anim.endswith("miss") else "sing ") + d
    return anim


def make_opponent(key):
    def job(out):
        cls, pose, image, stem, icon, colour, held, _, _, pixel = CAST[key]
        rig = cls()
        anims = opponent_anims(rig, pose(), held)
        at = Atlas()
        entries = []
        for anim, frames in anims.items():
            name = stem + " " + frame_name(anim)
            at.add_anim(name, frames_for(key, rig, frames))
            entries.append(ch.anim_entry(anim, name))
        at.save(out, "characters/" + image)
        ox, oy = rig.origin
        w, h = rig.size
        position = (FEET[0] - ox, FEET[1] - oy)
        # the camera looks at the figure's chest, as it does on Morrow's
        camera = (130 + ox - w // 2, -280 + oy - h // 2)
        f = ch.char_file("characters/" + image, entries, position, camera, icon, colour, False)
        if pixel:
            stagecast.pixel_file(f, rig.size)
        out.json("assets/shared/characters/%s.json" % key, f)
    job.__name__ = "make_" + key
    return job


def make_icons(out):
    for key, (cls, _, _, _, icon, _, _, zoom, dy, pixel) in CAST.items():
        sheet = ch.icon_pair(cls(), zoom, dy, *ch.ICON_FACES)
        # pixels of three: a face of 50 x 50 pixels in its 150 x 150 frame
        out.png(IMG + "icons/icon-%s.png" % icon, stagecast.pixel_art(sheet, 3) if pixel else sheet)


def make_menu_characters(out):
    """The story menu's figures of the weeks' opponents, idle only."""
    for key, (cls, pose, image, stem, _, _, held, _, _, pixel) in CAST.items():
        rig = cls()
        anims = opponent_anims(rig, pose(), held)
        name = "Menu_" + image
        prefix = "M %s Idle" % stem.capitalize()
        scale = 0.5
        frames = []
        for p in anims["idle"]:
            rig._extra = p.get("extra", 0) * 2 * math.pi
            s = rig.render(p, scale)
            frames.append(stagecast.pixel_art(s, 3) if pixel else s)
        at = Atlas()
        at.add_anim(prefix, frames)
        at.save(out, "menucharacters/" + name)
        w, h = rig.size
        # the feet on the same line as Morrow's, the figure over the same middle
        pos = (60 + int((520 - w) * scale / 2), 20 + int((620 - rig.origin[1]) * scale))
        out.json(IMG + "menucharacters/%s.json" % key,
                 {"image": name, "scale": 1, "position": list(pos), "idle_anim": prefix, "confirm_anim": "",
                  "flipX": False})


for _k in CAST:
    globals()["make_" + _k] = make_opponent(_k)

JOBS = [("opponent-" + k, globals()["make_" + k]) for k in CAST] + [("opponent-icons", make_icons),
                                                              ("opponent-menu", make_menu_characters)]
