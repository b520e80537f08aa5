"""The stages' own cast: the versions of the partner Quessa that the later
stages ask for ("gf-car" riding the coupe's rear deck with her hair in the
wind, "gf-christmas" bundled up on a snowy speaker, "gf-troopers" in field
colours on an army-green speaker, "gf-pixel" for the academy's pixel
courtyard), Vex on the speaker with two flare blasters ("vex-speaker", with
the shots chart `data/strain/vexspeaker.json` that times them), the player
in pixel art for that courtyard ("bf-pixel") and its game-over figure
"bf-pixel-dead", and the still idle atlas
`characters/DARUVEROD` the rover's last opening shows in the player's place.

Every animation the play state and the stages play on them is there: the
player's idle, sing and miss poses, hey, scared and bfCatch; the
partners' danceLeft/danceRight, sing poses, cheer, sad, scared, hairBlow
(looping) and hairFall; Vex's shoot1 to shoot4 (1 and 2 aim left, 3 and 4
right; the last three frames of each are the hold the character loops).
"""
import math
import random

from PIL import Image

import characters as ch
import music
import nightstages
from atlas import Atlas
from core import INK, ellipse, fill_stroke, pixelate, poly, radial, rgb, rounded_rect, shade, smooth, to_pil
from rig import OL, Pose, Rig

IMG = "assets/shared/images/"


# ---------------------------------------------------------------- versions of the partner


class QuessaCar(ch.Quessa):
    """On the back of the players' coupe: the same red paint, a chrome strip."""
    paint = rgb(0xC83C5A)

    def behind(self, ctx, p):
        smooth(ctx, [(-150, 0), (-156, -70), (-120, -112), (120, -112), (156, -70), (150, 0)], tension=0.35)
        fill_stroke(ctx, self.paint, INK, OL)
        ctx.move_to(-150, -64)
        ctx.line_to(150, -64)
        ctx.set_source_rgba(*rgb(0xE6EEF5))
        ctx.set_line_width(7)
        ctx.stroke()
        for x in (-128, 128):
            rounded_rect(ctx, x - 14, -48, 28, 16, 5)
            fill_stroke(ctx, rgb(0xFF6B4A), INK, 3.5)
        # the scarf's loose end streams back in the wind
        w = 0.6 + 0.4 * math.sin(p["extra"] * math.pi * 2)
        smooth(ctx, [(-16, -196), (-90, -206 - 10 * w), (-150, -190 - 16 * w), (-96, -186), (-20, -178)],
               tension=0.5)
        fill_stroke(ctx, rgb(0xFFD35C), INK, 4)


class QuessaWinter(ch.Quessa):
    """Bundled up for the plaza: a red coat with white trim, a knit hat, a scarf."""
    sleeve = rgb(0xC8324A)
    dress = rgb(0xC8324A)
    pants = rgb(0x2E6B4F)

    def behind(self, ctx, p):
        ch.Quessa.behind(self, ctx, p)
        # snow heaped on the speaker
        smooth(ctx, [(-100, -108), (-80, -124), (-30, -118), (20, -128), (70, -120), (100, -110)], close=False)
        ctx.line_to(100, -104)
        ctx.line_to(-100, -104)
        ctx.close_path()
        fill_stroke(ctx, rgb(0xF4F8FF), INK, 4)

    def torso(self, ctx, p):
        ch.Quessa.torso(self, ctx, p)
        ctx.move_to(-44, 10)
        ctx.curve_to(-10, 20, 10, 20, 44, 10)
        ctx.set_source_rgba(*rgb(0xF4F8FF))
        ctx.set_line_width(12)
        ctx.stroke()

    def under_face(self, ctx, p, cy):
        rounded_rect(ctx, -40, cy + 40, 84, 24, 11)
        fill_stroke(ctx, rgb(0x2E8B57), INK, OL)

    def hat(self, ctx, p, cy):
        smooth(ctx, [(-56, cy - 20), (-50, cy - 62), (0, cy - 84), (50, cy - 62), (58, cy - 20)], close=False,
               tension=0.5)
        ctx.close_path()
        fill_stroke(ctx, rgb(0x2E8B57), INK, OL)
        rounded_rect(ctx, -60, cy - 32, 122, 20, 9)
        fill_stroke(ctx, rgb(0xF4F8FF), INK, 4)
        ellipse(ctx, 4 - 3 * p["head"], cy - 90, 16, 16)
        fill_stroke(ctx, rgb(0xF4F8FF), INK, 4)
        return True


class QuessaTroop(ch.Quessa):
    """At the front: a field jacket, a cap with a star, an army-green speaker."""
    sleeve = rgb(0x6B7A3A)
    dress = rgb(0x6B7A3A)
    pants = rgb(0x4A4A3A)
    shoe = rgb(0x3A2E22)

    def behind(self, ctx, p):
        rounded_rect(ctx, -100, -112, 200, 112, 10)
        fill_stroke(ctx, rgb(0x55603A), INK, OL)
        for cx in (-46, 46):
            ellipse(ctx, cx, -56, 34, 34)
            fill_stroke(ctx, rgb(0x2A2E20), INK, 4)
            ellipse(ctx, cx, -56, 15 + 3 * p["extra"], 15 + 3 * p["extra"])
            fill_stroke(ctx, rgb(0x6E7850), INK, 3)
        # straps round it
        for x in (-74, 74):
            ctx.rectangle(x - 6, -112, 12, 112)
            fill_stroke(ctx, rgb(0x8A6A3E), INK, 3)

    def torso(self, ctx, p):
        ch.Quessa.torso(self, ctx, p)
        for x in (-16, 16):
            rounded_rect(ctx, x - 9, -64, 18, 14, 3)
            fill_stroke(ctx, shade(self.dress, 0.8), INK, 3)

    def hat(self, ctx, p, cy):
        poly(ctx, [(-54, cy - 30), (-48, cy - 66), (48, cy - 70), (56, cy - 34)])
        fill_stroke(ctx, rgb(0x55603A), INK, OL)
        poly(ctx, [(20, cy - 34), (84, cy - 30), (80, cy - 22), (18, cy - 24)])
        fill_stroke(ctx, rgb(0x3E4628), INK, 4)
        pts = []
        for k in range(10):
            r = 10 if k % 2 == 0 else 4.5
            a = math.pi * k / 5 - math.pi / 2
            pts.append((2 + math.cos(a) * r, cy - 50 + math.sin(a) * r))
        poly(ctx, pts)
        fill_stroke(ctx, rgb(0xFFD35C), INK, 2.5)
        return True


def car_anims():
    """The plain partner's poses with her hair always in the coupe's wind."""
    base, anims = ch.quessa_anims()
    for name, frames in anims.items():
        if name not in ("hairBlow", "hairFall"):
            for p in frames:
                p["wind"] = 0.45 + 0.1 * math.sin(p["extra"] * math.pi * 2)
    return base, anims


# ---------------------------------------------------------------- pixel versions


PIXEL = 6  # the size of one pixel of the pixel figures, in world pixels


def pixel_frames(rig, frames):
    return [pixelate(s, PIXEL) for s in ch.render_all(rig, frames)]


def pixel_art(surf, factor):
    """A drawing brought down to pixels of `factor` and blown up again."""
    im = to_pil(surf)
    return pixelate(surf, factor).resize(im.size, Image.NEAREST)


def pixel_file(f, size):
    """The character file `f` of frames drawn at 1 / PIXEL of the rig's
    canvas `size`: scaled back up, unsmoothed, and with offsets that put the
    figure on the box a world-size figure covers from its position, as an
    updated hit box would; so a pixel figure stands where the smooth one of
    the same rig does, and the game-over figure falls where the player stood."""
    fw, fh = size[0] // PIXEL, size[1] // PIXEL
    f["scale"] = PIXEL
    for e in f["animations"]:
        e["offsets"] = [-(PIXEL - 1) * fw / 2, -(PIXEL - 1) * fh / 2]
    f["no_antialiasing"] = True
    return f


# ---------------------------------------------------------------- Vex on the speaker


class Vex(Rig):
    """Vex stands on a big speaker, a flare blaster in each hand."""
    facing = 1
    size = (700, 760)
    origin = (350, 740)
    lift = 190  # the speaker's height: the feet stand on its top
    leg = (70, 68)
    arm = (56, 54)
    hip_y = -140
    shoulder = (32, -104)
    neck = -118
    limb_w = 22
    skin = rgb(0xC99A78)
    sleeve = rgb(0xC83C5A)
    jacket = rgb(0xC83C5A)
    pants = rgb(0x2A2838)
    shoe = rgb(0x1E1E24)
    hair = rgb(0x3B2F5C)
    iris = rgb(0xE8A23A)

    def draw(self, ctx, p):
        # the speaker under the feet
        rounded_rect(ctx, -170, -self.lift, 340, self.lift, 16)
        fill_stroke(ctx, rgb(0x2E2A3E), INK, OL)
        for cx, r in ((-82, 58), (82, 58)):
            ellipse(ctx, cx, -self.lift / 2, r, r)
            fill_stroke(ctx, rgb(0x17141F), INK, 4)
            ellipse(ctx, cx, -self.lift / 2, r * 0.45, r * 0.45)
            fill_stroke(ctx, rgb(0x524A6E), INK, 3)
        ctx.save()
        ctx.translate(0, -self.lift)
        Rig.draw(self, ctx, p)
        ctx.restore()

    def torso(self, ctx, p):
        smooth(ctx, [(-36, 6), (-40, -50), (-38, -100), (-14, -114), (16, -114), (40, -100), (40, -50), (36, 6)],
               tension=0.6)
        fill_stroke(ctx, self.jacket, INK, OL)
        ctx.move_to(2, -112)
        ctx.line_to(4, 2)
        ctx.set_source_rgba(*INK)
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.rectangle(-38, -22, 78, 12)
        fill_stroke(ctx, rgb(0x2A2220), INK, 3)

    def head(self, ctx, p):
        cy = -56
        ellipse(ctx, 4, cy, 50, 56)
        fill_stroke(ctx, self.skin, INK, OL)
        # short swept hair
        poly(ctx, [(-50, cy), (-54, cy - 40), (-20, cy - 64), (30, cy - 66), (60, cy - 44), (40, cy - 36),
                   (20, cy - 46), (0, cy - 34), (-24, cy - 44), (-36, cy - 16)])
        fill_stroke(ctx, self.hair, INK, OL)
        # goggles pushed up on the forehead
        ctx.move_to(-50, cy - 30)
        ctx.line_to(56, cy - 34)
        ctx.set_source_rgba(*INK)
        ctx.set_line_width(9)
        ctx.stroke()
        for gx in (6, 36):
            ellipse(ctx, gx, cy - 32, 13, 10)
            fill_stroke(ctx, rgb(0x7FD6E8), INK, 3.5)
        self.face(ctx, p, ex=32, ey=cy + 4, er=11, mx=28, my=cy + 30, mw=22)

    def hand(self, ctx, at, ang, kind, back):
        x, y = at
        if kind == "blaster":
            # a stubby flare blaster along the forearm's direction
            a = math.radians(ang)
            dx, dy = math.sin(a), math.cos(a)
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(math.atan2(dy, dx))
            rounded_rect(ctx, -8, -12, 52, 22, 6)
            fill_stroke(ctx, rgb(0x3A3A48) if back else rgb(0x4A4A5C), INK, 4)
            rounded_rect(ctx, 40, -8, 18, 14, 3)
            fill_stroke(ctx, rgb(0xE8A23A), INK, 3.5)
            flash = self._flash if not back or self._both else 0
            if flash > 0:
                ctx.set_source(radial(ctx, 70, -1, 2, 60 * flash, [(0, (1, 0.95, 0.7, 0.95)), (1, (1, 0.6, 0.1, 0))]))
                ctx.paint()
                pts = []
                for k in range(12):
                    r = (46 if k % 2 == 0 else 18) * flash
                    t = math.pi * k / 6
                    pts.append((70 + math.cos(t) * r * 1.3, -1 + math.sin(t) * r * 0.8))
                poly(ctx, pts)
                fill_stroke(ctx, rgb(0xFFE07A), INK, 3)
            ctx.restore()
        ellipse(ctx, x, y, 11, 11)
        fill_stroke(ctx, shade(self.skin, 0.9) if back else self.skin, INK, OL)

    def render(self, p, scale=1.0):
        self._flash = p.get("flash", 0.0)
        self._both = p.get("both", False)
        return Rig.render(self, p, scale)


def vex_shots():
    """shoot1 and shoot2 aim left (high, low), shoot3 and shoot4 right: a
    flash and a kick, then three frames of the hold the character loops."""
    base = Pose(legs=((-40, 0), (44, 0)), hand_f="blaster", hand_b="blaster", mouth="grit", eyes="open")
    out = {}
    for k, (side, tilt) in enumerate(((-1, 12), (-1, -14), (1, 12), (1, -14))):
        frames = []
        for i in range(8):
            kick = (1 - ch.ease(min(1, i / 4))) * 16
            aim = 90 + tilt - kick * 0.5  # polar degrees: 90 is straight ahead
            if side < 0:
                p = base.but(arm_b=(-aim, 0), arm_f=(-aim + 8, -10), lean=-4 - kick * 0.3, hx=-4, look=(-1, 0),
                             both=True)
            else:
                p = base.but(arm_f=(aim, 0), arm_b=(aim - 8, 10), lean=4 + kick * 0.3, hx=4, look=(1, 0))
            p.update(flash=max(0.0, 1 - i / 3), bob=2 * (i % 2 == 0 and i < 4), mouth="wide" if i < 2 else "grit",
                     extra=i / 8)
            frames.append(p)
        out["shoot%d" % (k + 1)] = frames
    return out


# The partners seen only on the coupe and the rover are drawn at those
# stages' zoom: their frames are rendered at that size and their files scale
# them back, so no atlas is larger than it is ever drawn.
ROVER = nightstages.ZOOMS["rover"]
COUPE = nightstages.ZOOMS["coupe"]


def make_vex(out):
    rig = Vex()
    rig._flash, rig._both = 0.0, False
    at = Atlas()
    entries = []
    for anim, frames in vex_shots().items():
        name = "vex fire " + anim[-1]
        at.add_anim(name, ch.render_all(rig, frames, ROVER))
        entries.append(ch.anim_entry(anim, name))
    at.save(out, "characters/Vex")
    f = ch.char_file("characters/Vex", entries, (-110, -140), (0, 0), "vex", (200, 60, 90), False)
    out.json("assets/shared/characters/vex-speaker.json", ch.stored_at(f, ROVER, rig.size))
    out.png(IMG + "icons/icon-vex.png", ch.icon_pair(rig, 0.9, 60, *ch.ICON_FACES))


def speaker_chart(song):
    """Vex's shots: on about half the half-beats of the sung sections, lane
    0 or 1 for a shot to the left, 3 for one to the right."""
    rng = random.Random(4711)
    notes = []
    for s in song.sections:
        if s.kind in ("intro", "outro"):
            continue
        for b in range(8):
            if rng.random() < 0.55:
                lane = rng.choice((0, 1, 3))
                notes.append([round(song.tempo.ms(s.beat + b / 2), 3), lane, 0])
    sec = {"sectionNotes": notes, "sectionBeats": 4, "mustHitSection": False, "gfSection": False, "altAnim": False,
           "changeBPM": False, "bpm": song.d["bpm"]}
    return {"song": {"song": "vexspeaker", "notes": [sec], "events": [], "bpm": song.d["bpm"], "needsVoices": False,
                     "speed": 1, "player1": "bf", "player2": "morrow", "gfVersion": "vex-speaker", "stage": "rover",
                     "arrowSkin": "", "splashSkin": ""}}


def make_speaker_chart(out):
    d = next(s for s in nightstages.SONGS if s["folder"] == "strain")
    out.json("assets/shared/data/strain/vexspeaker.json", speaker_chart(music.Song(d)))


# ---------------------------------------------------------------- the files


# The versions sit a little higher than the plain partner: behind the
# player's feet on the later stages rather than below them.
def make_partner(out, key, rig, anims, image, prefix, position=(0, 60), stored=1.0):
    at, entries = ch.partner_atlas(rig, anims, prefix, lambda r, frames: ch.render_all(r, frames, stored))
    at.save(out, "characters/" + image)
    f = ch.char_file("characters/" + image, entries, position, (0, 0), "gf", (229, 72, 126), False)
    out.json("assets/shared/characters/%s.json" % key, ch.stored_at(f, stored, rig.size) if stored < 1 else f)


def make_car(out):
    make_partner(out, "gf-car", QuessaCar(), car_anims()[1], "QuessaCar", "quessa car", stored=COUPE)


def make_winter(out):
    make_partner(out, "gf-christmas", QuessaWinter(), ch.quessa_anims()[1], "QuessaWinter", "quessa winter")


def make_troop(out):
    make_partner(out, "gf-troopers", QuessaTroop(), ch.quessa_anims()[1], "QuessaTroop", "quessa troop", stored=ROVER)


def make_pixel(out):
    at, entries = ch.partner_atlas(ch.Quessa(), ch.quessa_anims()[1], "quessa pixel", draw=pixel_frames)
    at.save(out, "characters/QuessaPixel")
    f = ch.char_file("characters/QuessaPixel", entries, (0, 200), (0, 0), "gf", (229, 72, 126), False, scale=6)
    f["no_antialiasing"] = True
    out.json("assets/shared/characters/gf-pixel.json", f)


def make_pixel_player(out):
    """The player among the academy's pixel art: the smooth player's poses
    under the same names, and a pixel health icon."""
    rig = ch.Bravio()
    at, entries = ch.bravio_atlas(rig, "bravio pixel", pixel_frames)
    at.save(out, "characters/BravioPixel")
    f = ch.char_file("characters/BravioPixel", entries, (0, 300), (-60, -10), "bf-pixel", (46, 196, 182), True)
    f["_editor_isPlayer"] = True
    out.json("assets/shared/characters/bf-pixel.json", pixel_file(f, rig.size))
    # pixels of three: a face of 50 x 50 pixels in its 150 x 150 frame, as the mentor's
    out.png(IMG + "icons/icon-bf-pixel.png", pixel_art(ch.player_icon(), 3))


def make_pixel_dead(out):
    rig = ch.Bravio()
    at = Atlas()
    dnames = {"firstDeath": "bravio pixel dying", "deathLoop": "bravio pixel down", "deathConfirm": "bravio pixel rise"}
    entries = []
    for anim, frames in ch.death_anims().items():
        at.add_anim(dnames[anim], pixel_frames(rig, frames))
        entries.append(ch.anim_entry(anim, dnames[anim], loop=(anim == "deathLoop")))
    at.save(out, "characters/BravioPixel_dead")
    # The game-over camera looks at the middle of the unscaled frame plus the
    # file's camera position: the figure drawn six times as large stands on
    # the box from the frame's corner, so the camera goes on to its middle,
    # where the smooth figure's is.
    fw, fh = rig.size[0] // PIXEL, rig.size[1] // PIXEL
    camera = ((PIXEL - 1) * fw / 2, (PIXEL - 1) * fh / 2)
    f = ch.char_file("characters/BravioPixel_dead", entries, (0, 300), camera, "bf", (46, 196, 182), True)
    out.json("assets/shared/characters/bf-pixel-dead.json", pixel_file(f, rig.size))


def make_cutscene_stand_in(out):
    """The player's idle as its own atlas, under the name the rover's opening plays,
    with the four sing poses the character editor's template names."""
    base, anims = ch.bravio_anims()
    at = Atlas()
    at.add_anim("BF idle dance", ch.render_all(ch.Bravio(), anims["idle"]))
    for d in ("LEFT", "DOWN", "UP", "RIGHT"):
        at.add_anim("BF NOTE " + d + "0", ch.render_all(ch.Bravio(), anims["sing" + d]))
    at.save(out, "characters/DARUVEROD")


JOBS = [("gf-car", make_car), ("gf-christmas", make_winter), ("gf-troopers", make_troop), ("gf-pixel", make_pixel),
        ("vex-speaker", make_vex), ("vexspeaker-chart", make_speaker_chart), ("bf-pixel", make_pixel_player),
        ("bf-pixel-dead", make_pixel_dead), ("daruverod-stand-in", make_cutscene_stand_in)]
