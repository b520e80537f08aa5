"""The academy week: the pixel-art stages "academy" (a dusk courtyard in
front of the old academy, its trees, falling petals and a row of dancing
students) and "academyEvil" (the same courtyard gone wrong), the pixel
dialogue boxes, portraits and hand prompt, the speech bubble and portraits
of the JSON dialogue box, their sounds, the courtyard music, the three
songs "Mentor", "Thistles" and "Brambles" with their charts and dialogue
lines, the week file and its story-menu title.

Pixel art is drawn at its own small size with hard edges; the game blows it
up six times (nearest neighbour). Frame names follow the animation prefixes
the stages and boxes ask for.
"""
import math
import random

import numpy as np
from PIL import Image, ImageDraw

import audio
import core
import music
import sfx
from atlas import Atlas
from audio import RATE, noise
from core import canvas, ellipse, fill_stroke, linear, rgb, rounded_rect
from menus import week_title

IMG = "assets/shared/images/"
RETRO = IMG + "retro/"

# The courtyard's palette: dusk over old stone.
SKY = [(40, 26, 70), (70, 40, 96), (122, 62, 110), (186, 96, 112), (236, 150, 120), (252, 204, 150)]
STONE = [(58, 46, 74), (86, 70, 102), (120, 100, 128), (160, 138, 156)]
LEAF = [(28, 46, 52), (40, 70, 66), (62, 104, 78), (98, 140, 88)]
PINK = [(240, 150, 176), (255, 200, 214), (214, 110, 150)]
INKP = (26, 19, 38, 255)
WARM = (255, 214, 130)


def img(w, h, col=(0, 0, 0, 0)):
    im = Image.new("RGBA", (w, h), col)
    return im, ImageDraw.Draw(im)


def dither_bands(d, w, y0, y1, cols):
    """Vertical colour bands from top to bottom with a checker dither at each seam."""
    n = len(cols)
    span = (y1 - y0) / n
    for y in range(y0, y1):
        k = (y - y0) / span
        i = min(n - 1, int(k))
        frac = k - i
        for x in range(w):
            c = cols[i]
            if i + 1 < n and frac > 0.6 and (x + y) % 2 == 0:
                c = cols[i + 1]
            d.point((x, y), fill=c + (255,) if len(c) == 3 else c)


# ---------------------------------------------------------------- the courtyard


def retro_sky():
    w, h = 256, 160
    im, d = img(w, h)
    dither_bands(d, w, 0, h, SKY)
    rng = random.Random(61)
    for _ in range(40):
        d.point((rng.randrange(w), rng.randrange(0, 50)), fill=(255, 240, 220, 255))
    # long flat clouds
    for cx, cy, cw in ((40, 70, 46), (150, 58, 60), (220, 92, 30), (96, 104, 40)):
        d.rectangle((cx, cy, cx + cw, cy + 3), fill=(250, 184, 160, 255))
        d.rectangle((cx + 6, cy - 3, cx + cw - 10, cy), fill=(255, 214, 186, 255))
    # the low sun behind the academy
    d.ellipse((170, 112, 206, 148), fill=(255, 236, 170, 255))
    return im


def retro_academy():
    w, h = 256, 160
    im, d = img(w, h)
    # main hall
    d.rectangle((34, 56, 222, 132), fill=STONE[1] + (255,), outline=INKP)
    for x in range(38, 220, 8):  # brick courses
        for y in range(60, 130, 6):
            if (x // 8 + y // 6) % 3 == 0:
                d.line((x, y, x + 5, y), fill=STONE[0] + (255,))
    # roof
    d.polygon([(28, 58), (128, 26), (228, 58)], fill=(92, 44, 70, 255), outline=INKP)
    # clock tower
    d.rectangle((112, 10, 144, 60), fill=STONE[2] + (255,), outline=INKP)
    d.polygon([(108, 12), (128, 0), (148, 12)], fill=(92, 44, 70, 255), outline=INKP)
    d.ellipse((118, 22, 138, 42), fill=(246, 232, 200, 255), outline=INKP)
    d.line((128, 32, 128, 25), fill=INKP)
    d.line((128, 32, 133, 32), fill=INKP)
    # lit windows in two rows, and the arched door
    for row, y in enumerate((70, 98)):
        for i, x in enumerate(range(46, 214, 22)):
            if 116 <= x <= 136:
                continue
            lit = (i + row) % 3 != 0
            d.rectangle((x, y, x + 10, y + 14), fill=(WARM + (255,)) if lit else (46, 38, 64, 255), outline=INKP)
            d.line((x + 5, y, x + 5, y + 14), fill=INKP)
    d.rectangle((118, 100, 138, 132), fill=(60, 30, 44, 255), outline=INKP)
    d.ellipse((118, 92, 138, 110), fill=(60, 30, 44, 255), outline=INKP)
    # steps
    d.rectangle((108, 132, 148, 136), fill=STONE[3] + (255,), outline=INKP)
    return im


def retro_street():
    w, h = 256, 160
    im, d = img(w, h)
    # a low wall, then the cobbled yard
    d.rectangle((0, 122, w, 130), fill=STONE[2] + (255,), outline=INKP)
    d.rectangle((0, 130, w, h), fill=(104, 86, 110, 255))
    rng = random.Random(7)
    for y in range(132, h, 5):
        off = (y // 5) % 2 * 4
        for x in range(-4 + off, w, 9):
            d.rectangle((x, y, x + 6, y + 3), fill=rng.choice(STONE[1:]) + (255,))
    for x in range(0, w, 32):  # wall posts
        d.rectangle((x, 116, x + 6, 130), fill=STONE[3] + (255,), outline=INKP)
    return im


def retro_trees_back():
    w, h = 256, 160
    im, d = img(w, h)
    rng = random.Random(17)
    for i in range(14):
        x = i * 20 + rng.randint(-4, 4)
        r = rng.randint(12, 20)
        d.rectangle((x - 2, 100, x + 2, 130), fill=(40, 28, 40, 255))
        d.ellipse((x - r, 96 - r * 1.4, x + r, 100), fill=LEAF[rng.randint(0, 1)] + (255,))
    return im


def tree_frame(i):
    """One frame of the swaying trees: two big trees at the sides of the yard."""
    w, h = 200, 140
    im, d = img(w, h)
    sway = math.sin(i / 19 * 2 * math.pi)
    for cx in (30, 170):
        d.rectangle((cx - 5, 70, cx + 5, 139), fill=(58, 38, 48, 255), outline=INKP)
        for k, (dx, dy, r) in enumerate(((-20, 50, 24), (18, 48, 22), (0, 30, 28), (-10, 66, 20), (14, 68, 20))):
            ox = round(sway * (2 + k % 3))
            d.ellipse((cx + dx + ox - r, dy - r, cx + dx + ox + r, dy + r), fill=LEAF[1 + k % 3] + (255,),
                      outline=LEAF[0] + (255,))
        # blossoms in the canopy
        rng = random.Random(cx)
        for _ in range(14):
            px, py = cx + rng.randint(-34, 34) + round(sway * 3), rng.randint(12, 80)
            d.point((px, py), fill=PINK[1] + (255,))
            d.point((px + 1, py), fill=PINK[0] + (255,))
    return im


def petal_frame(i, n=12):
    w, h = 256, 160
    im, d = img(w, h)
    rng = random.Random(5)
    for _ in range(46):
        x0, y0, spd = rng.uniform(0, w), rng.uniform(0, h), rng.uniform(0.8, 1.6)
        t = i / n
        x = (x0 + 24 * t * spd + 3 * math.sin(2 * math.pi * (t + x0 / 40))) % w
        y = (y0 + h * t * spd) % h
        c = PINK[rng.randint(0, 2)]
        d.rectangle((int(x), int(y), int(x) + 1, int(y)), fill=c + (255,))
    return im


def students_frame(k, upset):
    """Five students in a row; frames 0-13 bop to the left, 15-29 to the right."""
    w, h = 200, 64
    im, d = img(w, h)
    right = k >= 15
    phase = (k - 15) / 14 if right else k / 13
    bob = round(3 * math.sin(math.pi * min(1.0, phase)))
    lean = (1 if right else -1) * round(2 * math.sin(math.pi * min(1.0, phase)))
    hair = [(92, 50, 40), (240, 200, 110), (60, 40, 70), (200, 90, 60), (40, 30, 30)]
    coat = [(70, 92, 150), (150, 70, 100), (80, 120, 90), (110, 80, 140), (170, 120, 60)]
    for i in range(5):
        cx = 20 + i * 40 + lean
        top = 12 + (0 if upset else bob) + (3 if upset else 0)
        d.rectangle((cx - 8, top + 18, cx + 8, top + 46), fill=coat[i] + (255,), outline=INKP)
        d.ellipse((cx - 8, top, cx + 8, top + 18), fill=(250, 214, 186, 255), outline=INKP)
        d.rectangle((cx - 8, top, cx + 8, top + 5), fill=hair[i] + (255,))
        # eyes and mouth: happy arcs, or flat dismayed lines
        if upset:
            d.line((cx - 4, top + 9, cx - 2, top + 10), fill=INKP)
            d.line((cx + 2, top + 10, cx + 4, top + 9), fill=INKP)
            d.line((cx - 3, top + 14, cx + 3, top + 14), fill=INKP)
        else:
            d.point((cx - 3, top + 9), fill=INKP)
            d.point((cx + 3, top + 9), fill=INKP)
            d.arc((cx - 4, top + 10, cx + 4, top + 15), 20, 160, fill=INKP)
        # arms up on the bop when happy, hanging when upset
        if upset:
            d.line((cx - 9, top + 22, cx - 11, top + 36), fill=INKP)
            d.line((cx + 9, top + 22, cx + 11, top + 36), fill=INKP)
        else:
            d.line((cx - 9, top + 22, cx - 14, top + 14 - bob), fill=INKP)
            d.line((cx + 9, top + 22, cx + 14, top + 14 - bob), fill=INKP)
    return im


def packer(out, base, frames, cols=5):
    """A packer-text atlas: one image, a line "name = x y w h" per frame."""
    fw, fh = frames[0].size
    rows = (len(frames) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * fw, rows * fh), (0, 0, 0, 0))
    lines = []
    for i, f in enumerate(frames):
        x, y = (i % cols) * fw, (i // cols) * fh
        sheet.paste(f, (x, y))
        lines.append("treeLoop%02d = %d %d %d %d" % (i, x, y, fw, fh))
    out.png(base + ".png", sheet)
    out.write(base + ".txt", "\n".join(lines) + "\n")


def make_courtyard(out):
    out.png(RETRO + "retroSky.png", retro_sky())
    out.png(RETRO + "retroAcademy.png", retro_academy())
    out.png(RETRO + "retroStreet.png", retro_street())
    out.png(RETRO + "retroTreesBack.png", retro_trees_back())
    packer(out, RETRO + "retroTrees", [tree_frame(i) for i in range(19)])
    at = Atlas()
    at.add_anim("PETALS ALL", [petal_frame(i) for i in range(12)])
    at.save(out, "retro/petals")
    at = Atlas()
    at.add_anim("BG girls group", [students_frame(k, False) for k in range(30)])
    at.add_anim("BG fangirls dissuaded", [students_frame(k, True) for k in range(30)])
    at.save(out, "retro/bgFreaks")


# ---------------------------------------------------------------- the courtyard gone wrong


def evil_frame(i, n=8):
    """The stage shows this six times its size from its place, without moving
    it back: the picture is large enough to fill the view on either turn,
    the hall where the camera looks and the yard under the singers' feet."""
    w, h = 256, 232
    ox, oy = 38, 90  # where the hall stands in the picture
    im, d = img(w, h, (20, 6, 18, 255))
    rng = random.Random(40 + i)
    # a blood-red sky that flickers, the hall as a black outline with glowing eyes for windows
    for y in range(0, oy + 60):
        for x in range(0, w, 2):
            if rng.random() < 0.06:
                d.point((x + (y % 2), y), fill=(120 + rng.randint(0, 60), 20, 40, 255))
    d.polygon([(ox + 20, oy + 60), (ox + 100, oy + 24), (ox + 180, oy + 60)], fill=(10, 2, 10, 255),
              outline=(200, 30, 60, 255))
    d.rectangle((ox + 28, oy + 60, ox + 172, oy + 100), fill=(12, 4, 12, 255), outline=(200, 30, 60, 255))
    glow = 150 + round(100 * abs(math.sin(i / n * math.pi)))
    for x in range(ox + 40, ox + 166, 22):
        d.rectangle((x, oy + 70, x + 8, oy + 76), fill=(glow, 30, 50, 255))
    d.rectangle((0, oy + 100, w, h), fill=(40, 10, 26, 255))
    for y in range(oy + 100, h, 10):
        for x in range(0, w, 6):
            d.line((x, y, x + 3 - (i % 3), y + 9), fill=(70, 16, 40, 255))
    return im


def ghoul_frame(i, n=10):
    w, h = 200, 64
    im, d = img(w, h)
    rng = random.Random(70 + i)
    fade = 1 - abs(i - n / 2) / (n / 2)
    for k in range(5):
        cx = 20 + k * 40 + rng.randint(-2, 2) * (i % 2)
        a = int(80 + 150 * fade)
        d.ellipse((cx - 10, 6, cx + 10, 58), fill=(180, 220, 200, a))
        d.rectangle((cx - 5, 20, cx - 2, 26), fill=(20, 0, 10, 255))
        d.rectangle((cx + 2, 20, cx + 5, 26), fill=(20, 0, 10, 255))
        d.ellipse((cx - 3, 34, cx + 3, 44), fill=(20, 0, 10, 255))
        if i % 3 == 1:  # the glitch: a slice of the row slips sideways
            sl = im.crop((0, 28 + k, w, 32 + k))
            im.paste(sl, (rng.randint(-6, 6), 28 + k))
    return im


def make_evil(out):
    frames = [evil_frame(i) for i in range(8)]
    at = Atlas()
    at.add_anim("background 2", frames)
    at.save(out, "retro/animatedEvilAcademy")
    out.png(RETRO + "animatedEvilAcademy_low.png", frames[0])
    at = Atlas()
    at.add_anim("BG freaks glitch instance", [ghoul_frame(i) for i in range(10)])
    at.save(out, "retro/bgGhouls")


# ---------------------------------------------------------------- pixel dialogue


def box_frame(k, n, style):
    """A speech box of 230 x 120 whose box sits in the lower part of the frame;
    it grows in over the first frames."""
    w, h = 230, 120
    im, d = img(w, h)
    t = min(1.0, (k + 1) / max(1, n - 1))
    bw, bh = int(20 + 196 * t), int(8 + 40 * t)
    x0, y0 = (w - bw) // 2, 68 + (48 - bh) // 2
    if style == "calm":
        d.rectangle((x0, y0, x0 + bw, y0 + bh), fill=(250, 238, 226, 255), outline=INKP, width=2)
        d.rectangle((x0 + 3, y0 + 3, x0 + bw - 3, y0 + bh - 3), outline=(216, 148, 148, 255))
        if t >= 1:
            d.polygon([(60, y0), (70, y0 - 8), (76, y0)], fill=(250, 238, 226, 255), outline=INKP)
    elif style == "mad":
        pts = []
        for i in range(24):
            a = 2 * math.pi * i / 24
            r = 1.0 if i % 2 == 0 else 0.86
            pts.append((w / 2 + math.cos(a) * bw / 2 * r, y0 + bh / 2 + math.sin(a) * bh / 2 * r))
        d.polygon(pts, fill=(250, 226, 210, 255), outline=(160, 20, 40, 255))
    else:  # evil: a dark box with a red rim and drips
        d.rectangle((x0, y0, x0 + bw, y0 + bh), fill=(24, 8, 20, 255), outline=(200, 30, 60, 255), width=2)
        rng = random.Random(k)
        for _ in range(int(6 * t)):
            x = rng.randint(x0 + 4, x0 + max(5, bw - 4))
            d.line((x, y0 + bh, x, y0 + bh + rng.randint(2, 8)), fill=(200, 30, 60, 255))
    return im


# The portraits' pixels are three of the rig's own at this scale: the head
# and shoulders fill most of the 230 x 100 frame.
PORTRAIT_SCALE = 1.4


def portrait_frames(kind, n=6):
    """Portraits that pop in, drawn from the characters' own rigs: head and
    shoulders on a frame-wide strip, the teacher on its left facing right,
    the player on its right facing left, growing from 0.6 to full size."""
    import characters as ch
    import opponents
    if kind == "mentor":
        rig, cx = opponents.Mentor(), 70
        pose = opponents.mentor_anims().but(mouth="open", brows=2)
    else:
        rig, cx = ch.Bravio(), 170
        pose = ch.bravio_anims()[0].but(mouth="smile")
    w, h = 230, 100
    frames = []
    for k in range(n):
        t = min(1.0, (k + 1) / (n - 1))
        figure = core.pixelate(rig.render(pose, PORTRAIT_SCALE * (0.6 + 0.4 * t)), 3)
        a = np.asarray(figure)[..., 3] > 0
        rows = np.nonzero(a.any(axis=1))[0]
        top = int(rows[0])
        # the head's middle: the middle of the figure's top 40 rows
        cols = np.nonzero(a[top:top + 40].any(axis=0))[0]
        mid = (int(cols[0]) + int(cols[-1])) // 2
        frame = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        frame.paste(figure, (cx - mid, int(6 + 20 * (1 - t)) - top), figure)
        frames.append(frame)
    return frames


def crazy_frames(n=14):
    """The mentor's last moments: he shakes, cracks and breaks apart."""
    w, h = 90, 90
    frames = []
    for k in range(n):
        im, d = img(w, h)
        t = k / (n - 1)
        jit = int(3 * t) * (1 if k % 2 else -1)
        cx, cy = 45 + jit, 46
        d.ellipse((cx - 26, cy - 28, cx + 26, cy + 28), fill=(230, 200, 190, 255), outline=INKP)
        d.rectangle((cx - 26, cy - 28, cx + 26, cy - 14), fill=(70, 50, 40, 255))
        d.ellipse((cx - 14, cy - 6, cx - 4, cy + 4), fill=(255, 255, 255, 255), outline=INKP)
        d.ellipse((cx + 4, cy - 6, cx + 14, cy + 4), fill=(255, 255, 255, 255), outline=INKP)
        d.point((cx - 9, cy - 1), fill=(200, 20, 40, 255))
        d.point((cx + 9, cy - 1), fill=(200, 20, 40, 255))
        d.arc((cx - 10, cy + 8, cx + 10, cy + 20), 200, 340, fill=INKP)
        rng = random.Random(3)
        for c in range(int(10 * t)):  # cracks spread
            x, y = cx + rng.randint(-20, 20), cy + rng.randint(-20, 20)
            d.line((x, y, x + rng.randint(-6, 6), y + rng.randint(-6, 6)), fill=(120, 0, 20, 255))
        if t > 0.75:  # breaking apart into red pixels
            arr = np.array(im)
            m = np.random.RandomState(k).rand(h, w) < (t - 0.75) * 3
            arr[m & (arr[..., 3] > 0)] = (255, 27, 49, 255)
            im = Image.fromarray(arr, "RGBA")
        frames.append(im)
    return frames


def wraith_face():
    im, d = img(40, 40)
    d.ellipse((4, 2, 36, 38), fill=(190, 220, 210, 200))
    d.rectangle((12, 14, 17, 20), fill=(30, 0, 16, 255))
    d.rectangle((23, 14, 28, 20), fill=(30, 0, 16, 255))
    d.rectangle((15, 27, 25, 31), fill=(30, 0, 16, 255))
    return im


def hand():
    im, d = img(14, 10)
    d.polygon([(0, 3), (8, 3), (8, 0), (13, 5), (8, 9), (8, 7), (0, 7)], fill=(255, 250, 240, 255), outline=INKP)
    return im


def make_pixel_dialogue(out):
    for key, prefix, n, style in (("dialogueBox-pixel", "Text Box Appear instance 1", 5, "calm"),
                                  ("dialogueBox-mentorMad", "MENTOR ANGRY IMPACT SPEECH instance 1", 5, "mad"),
                                  ("dialogueBox-evil", "Wraith Textbox spawn instance 1", 12, "evil")):
        at = Atlas()
        at.add_anim(prefix, [box_frame(k, n, style) for k in range(n)])
        at.save(out, "retro/pixelUI/" + key)
    out.png(RETRO + "pixelUI/hand_textbox.png", hand())
    for key, prefix, kind in (("mentorPortrait", "Mentor Portrait Enter", "mentor"),
                              ("bfPortrait", "Daruverod portrait enter", "bf")):
        at = Atlas()
        at.add_anim(prefix, portrait_frames(kind))
        at.save(out, "retro/" + key)
    at = Atlas()
    at.add_anim("Mentor Pre Explosion", crazy_frames())
    at.save(out, "retro/mentorCrazy")
    out.png(RETRO + "wraithFaceForward.png", wraith_face())


# ---------------------------------------------------------------- the JSON dialogue box


def bubble(w, h, t, loud, middle):
    """A speech bubble opening to size t (0..1); loud ones are spiky."""
    W, H = 1220, 320
    surf, ctx = canvas(W, H)
    bw, bh = 60 + (w - 60) * t, 30 + (h - 30) * t
    x0, y0 = (W - bw) / 2, 120 + (h - bh) / 2
    if loud:
        n = 28
        pts = []
        for i in range(n):
            a = 2 * math.pi * i / n
            r = 1.0 if i % 2 == 0 else 0.9
            pts.append((W / 2 + math.cos(a) * bw / 2 * r, y0 + bh / 2 + math.sin(a) * bh / 2 * r))
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.close_path()
    else:
        rounded_rect(ctx, x0, y0, bw, bh, min(60, bh / 2))
    fill_stroke(ctx, rgb(0xFFF8EE), width=8)
    if t >= 1 and not middle:  # the tail points up at a right speaker; the box flips it for a left one
        ctx.move_to(x0 + bw - 120, y0 + 4)
        ctx.line_to(x0 + bw - 60, y0 - 90)
        ctx.line_to(x0 + bw - 200, y0 + 4)
        fill_stroke(ctx, rgb(0xFFF8EE), width=8)
        ctx.rectangle(x0 + bw - 210, y0 + 4, 100, 12)
        ctx.set_source_rgba(*rgb(0xFFF8EE))
        ctx.fill()
    elif t >= 1:
        ctx.move_to(W / 2 - 40, y0 + 4)
        ctx.line_to(W / 2, y0 - 80)
        ctx.line_to(W / 2 + 40, y0 + 4)
        fill_stroke(ctx, rgb(0xFFF8EE), width=8)
        ctx.rectangle(W / 2 - 34, y0 + 4, 68, 12)
        ctx.set_source_rgba(*rgb(0xFFF8EE))
        ctx.fill()
    return surf


def make_speech_bubble(out):
    at = Atlas()
    kinds = [("speech bubble normal", "Speech Bubble Normal Open", False, False),
             ("AHH speech bubble", "speech bubble loud open", True, False),
             ("speech bubble middle", "Speech Bubble Middle Open", False, True),
             ("AHH Speech Bubble middle", "speech bubble Middle loud open", True, True)]
    for loop_prefix, open_prefix, loud, middle in kinds:
        at.add_anim(open_prefix, [bubble(1100, 190, t, loud, middle) for t in (0.2, 0.45, 0.7, 0.9, 1.0)])
        at.add_anim(loop_prefix, [bubble(1100 + (6 if loud and k else 0), 190, 1.0, loud, middle) for k in range(2)])
    at.save(out, "speech_bubble")


def dialogue_portrait(cap, body, hair):
    """A talking (mouth open and shut) and an idle portrait of 380 x 420."""
    def face(mouth, blink=False):
        surf, ctx = canvas(380, 420)
        rounded_rect(ctx, 70, 280, 240, 160, 60)
        fill_stroke(ctx, rgb(body), width=8)
        ellipse(ctx, 190, 190, 120, 130)
        fill_stroke(ctx, rgb(0xF8D8BC), width=8)
        ellipse(ctx, 190, 100, 124, 62)
        fill_stroke(ctx, rgb(hair), width=8)
        if cap:
            ctx.move_to(70, 110)
            ctx.curve_to(120, 20, 260, 20, 310, 110)
            fill_stroke(ctx, rgb(cap), width=8)
        for ex in (145, 235):
            if blink:
                ctx.move_to(ex - 14, 190)
                ctx.line_to(ex + 14, 190)
                fill_stroke(ctx, None, width=6)
            else:
                ellipse(ctx, ex, 190, 10, 16)
                fill_stroke(ctx, rgb(0x1A1326), None)
        ellipse(ctx, 190, 250, 30, 6 + 20 * mouth)
        fill_stroke(ctx, rgb(0x8A2E3E), width=6)
        return surf
    return [face(0.9), face(0.2), face(0.7), face(0.1)], [face(0.0), face(0.0), face(0.0, True), face(0.0)]


def make_dialogue_portraits(out):
    for name, cap, body, hair, pos in (("bf", 0x3C8CC8, 0xC83C50, 0x2C2440, "right"),
                                       ("morrow", None, 0x5A4A8C, 0xE8E0D0, "left")):
        talk, idle = dialogue_portrait(cap, body, hair)
        at = Atlas()
        at.add_anim(name + " talk", talk)
        at.add_anim(name + " still", idle)
        at.add_anim(name + " cheer talk", [s for s in talk[::-1]])
        at.save(out, "dialogue/" + name)
        out.json(IMG + "dialogue/%s.json" % name, {
            "image": name, "dialogue_pos": pos, "no_antialiasing": False, "scale": 1,
            "position": [0, 0],
            "animations": [
                {"anim": "talk", "loop_name": name + " talk", "loop_offsets": [0, 0], "idle_name": name + " still",
                 "idle_offsets": [0, 0]},
                {"anim": "cheer", "loop_name": name + " cheer talk", "loop_offsets": [0, -6],
                 "idle_name": name + " still", "idle_offsets": [0, 0]},
            ]})


# ---------------------------------------------------------------- sounds and music


def snd(out, name, x, peak=0.8):
    sfx.save(out, name + ".ogg", x, peak)


def make_sounds(out):
    # a square-wave blip per typed letter, a brighter click to move on
    snd(out, "pixelText", sfx.tone(880, 0.05, "square", a=0.001, d=0.02, s=0.3, r=0.02), 0.5)
    snd(out, "clickText", sfx.place(0.1, (0, sfx.tone(1320, 0.04, "square", a=0.001, d=0.01, s=0.3, r=0.02)),
                                    (0.035, sfx.tone(1760, 0.05, "square", a=0.001, d=0.01, s=0.3, r=0.03))), 0.6)
    snd(out, "dialogue", sfx.tone(660, 0.04, "tri", a=0.001, d=0.02, s=0.2, r=0.015), 0.45)
    # the angry box slams in; the angry growl under it
    hit = noise(int(0.35 * RATE), 12) * np.exp(-np.arange(int(0.35 * RATE)) / (0.05 * RATE))
    slam = sfx.place(0.4, (0, sfx.glide(220, 90, 0.35, "tri", r=0.15)), (0, 0.6 * hit))
    snd(out, "ANGRY_TEXT_BOX", slam, 0.85)
    growl = sfx.tone(70, 1.2, "saw", a=0.05, d=0.2, s=0.7, r=0.4, vib=0.08)
    snd(out, "ANGRY", growl * (1 + 0.4 * np.sin(2 * np.pi * 9 * np.arange(len(growl)) / RATE)), 0.75)
    # the mentor's end: a rising whine, a long crackle, a burst and a falling tail (about 6 s)
    whine = sfx.glide(300, 1200, 2.6, "tri", r=0.3)
    whine = whine * np.linspace(0.2, 1.0, len(whine))
    crackle = noise(int(3.0 * RATE), 44) * (np.random.RandomState(44).rand(int(3.0 * RATE)) < 0.02)
    burst = noise(int(1.2 * RATE), 45) * np.exp(-np.arange(int(1.2 * RATE)) / (0.3 * RATE))
    tail = sfx.glide(400, 50, 2.2, "saw", r=0.8)
    dies = sfx.place(6.2, (0, whine), (0.8, 0.6 * crackle), (2.6, audio.bandpass_fft(burst, 60, 5000)), (2.8, 0.7 * tail))
    snd(out, "Mentor_Dies", dies, 0.85)
    # the pixel game over
    fall = sfx.glide(660, 110, 1.2, "square", r=0.4)
    snd(out, "brv_loss_sfx-pixel", fall, 0.7)


RECESS = dict(bpm=110, root=62, scale="major", seed=71, progression=[0, 5, 3, 4], plan=["dad"] * 8, levels=[1] * 8,
              octave={"dad": 1, "bf": 1}, instruments={"comp": music.SQUARE, "bells": music.GLOCK,
                                                       "bass": music.SYN_BASS1}, tail=1.5)
RECESS_SCARY = dict(bpm=96, root=50, scale="harmonic", seed=72, progression=[0, 5, 1, 4], plan=["dad"] * 8,
                    levels=[1] * 8, octave={"dad": 1, "bf": 1},
                    instruments={"comp": music.SAW, "bells": music.MUSICBOX, "bass": music.SYN_BASS2,
                                 "pad": music.CHOIR}, tail=2.0)


def recess(out):
    music.piece(out, "assets/shared/music/Recess.ogg", RECESS, lead=music.CALLIOPE)


def recess_scary(out):
    music.piece(out, "assets/shared/music/RecessScary.ogg", RECESS_SCARY, lead=music.MUSICBOX, drums_on=False)


def pixel_game_over(out):
    music.piece(out, "assets/shared/music/gameOver-pixel.ogg",
                dict(bpm=90, root=50, scale="minor", seed=73, progression=[0, 5, 3, 4], plan=["dad"] * 4,
                     levels=[1] * 4, octave={"dad": 1, "bf": 1}, instruments={"comp": music.SQUARE,
                                                                              "bells": music.GLOCK}, tail=2.0),
                lead=music.SQUARE, drums_on=False)
    m = audio.Midi(120)
    m.program(0, music.SQUARE)
    for p, b in ((62, 0), (66, 0.25), (69, 0.5), (74, 1)):
        m.note(0, p + 12, b, 0.5 if b < 1 else 2.5, 100)
    x = audio.render(m, 3.2, gain=0.5)
    audio.ogg(out, "assets/shared/music/gameOverEnd-pixel.ogg", audio.normalize(x, 0.85))


# ---------------------------------------------------------------- songs, lines, week

PLAN = ["intro", "dad", "dad", "bf", "bf", "dad", "dad", "bf", "bf", "dad", "bf", "outro"]


def crowd_events(song):
    # the students turn glum in the middle of the song and cheer up again before the end
    mid, late = song.sections[5], song.sections[9]
    return [music.ev(song, mid.beat, ("BG Crowd Expression", "", "")),
            music.ev(song, late.beat, ("BG Crowd Expression", "", ""))]


def ghoul_events(song):
    return [music.ev(song, s.beat, ("Trigger BG Ghouls", "", "")) for s in song.sections if s.index in (3, 7, 10)]


SONGS = [
    dict(title="Mentor", folder="mentor", bpm=140, root=62, scale="major", seed=81, progression=[0, 4, 5, 3],
         plan=PLAN, levels=[1] * 12, octave={"dad": 0, "bf": 1}, voice={"dad": music.OOHS, "bf": music.OOHS},
         instruments={"bells": music.GLOCK, "comp": music.SQUARE, "bass": music.SYN_BASS1},
         speed={"easy": 1.4, "normal": 1.8, "hard": 2.2}, opponent="mentor", stage="academy", partner="gf-pixel",
         events=crowd_events, player="bf-pixel", tail=2.0),
    dict(title="Thistles", folder="thistles", bpm=150, root=57, scale="minor", seed=82, progression=[0, 5, 3, 4],
         plan=PLAN, levels=[2] * 12, octave={"dad": 0, "bf": 1}, voice={"dad": music.OOHS, "bf": music.OOHS},
         instruments={"bells": music.GLOCK, "comp": music.SAW, "bass": music.SYN_BASS2},
         speed={"easy": 1.6, "normal": 2.0, "hard": 2.4}, opponent="mentor", stage="academy", partner="gf-pixel",
         events=crowd_events, player="bf-pixel", tail=2.0),
    dict(title="Brambles", folder="brambles", bpm=120, root=50, scale="harmonic", seed=83, progression=[0, 5, 1, 4],
         plan=PLAN, levels=[2] * 6 + [3] * 6, octave={"dad": 0, "bf": 1}, voice={"dad": music.CHOIR, "bf": music.OOHS},
         instruments={"bells": music.MUSICBOX, "comp": music.SAW, "bass": music.SYN_BASS2, "pad": music.CHOIR},
         speed={"easy": 1.8, "normal": 2.2, "hard": 2.6}, opponent="mentor", stage="academyEvil", partner="gf-pixel",
         events=ghoul_events, player="bf-pixel", tail=2.0),
]

LINES = {
    "mentor": [":dad:Ah, a new student! Class started ten minutes ago.",
               ":bf:Beep bop!",
               ":dad:Punctual AND rhythmic, I see. Show me what you learned: notes, in time, no excuses."],
    "thistles": [":dad:You again. I marked your last song a C-minus: minus for the minus.",
                 ":bf:Skee-dah!",
                 ":dad:Fine. Sing it once more. Slower. Louder. Correctly."],
    "brambles": [":dad:The bell rang hours ago... and still you stay after class.",
                 ":dad:Nobody leaves this courtyard. Not the students, not the thorns, not you.",
                 ":bf:Bap?"],
}

WEEK = {
    "songs": [["Mentor", "mentor-pixel", [214, 130, 150]], ["Thistles", "mentor-pixel", [180, 80, 110]],
              ["Brambles", "mentor-pixel", [120, 30, 60]]],
    "weekCharacters": ["mentor", "bf", "gf"],
    "weekBackground": "lanternrow",
    "weekBefore": "week1",
    "storyName": "After Class",
    "weekName": "The Academy",
    "freeplayColor": [214, 130, 150],
    "startUnlocked": True,
    "hiddenUntilUnlocked": False,
    "hideStoryMode": False,
    "hideFreeplay": False,
    "difficulties": "",
}


def stage_file(zoom):
    """Both courtyards: the three stand on the cobbles in front of the wall,
    close enough that the camera keeps all of them in view on either turn
    and never looks past the street's ends. Both are pixel stages: the notes,
    judgements and count-in are the pixel ones."""
    return {"directory": "", "defaultZoom": zoom, "isPixelStage": True, "stageUI": "pixel",
            "daruverod": [735, 110], "partner": [584, 326], "opponent": [-76, 112], "hide_partner": False,
            "camera_daruverod": [-310, 96], "camera_opponent": [77, 150], "camera_partner": [0, 0],
            "camera_speed": 1}


# A JSON dialogue of the first week, read by scripts through startDialogue.
LANTERN_TALK = {"dialogue": [
    {"portrait": "morrow", "expression": "talk", "text": "The lamps are lit. Sing with me till dawn?",
     "boxState": "normal", "speed": 0.05},
    {"portrait": "bf", "expression": "cheer", "text": "Beep!", "boxState": "normal", "speed": 0.05},
    {"portrait": "morrow", "expression": "talk", "text": "THEN KEEP UP!", "boxState": "angry", "speed": 0.04},
]}


def song_job(i):
    def job(out):
        d = SONGS[i]
        song = music.render_song(out, d)
        music.write_charts(out, song)
        out.write("assets/shared/data/%s/%sDialogue.txt" % (d["folder"], d["folder"]), "\n".join(LINES[d["folder"]]) + "\n")
    job.__name__ = "song_%d" % i
    return job


song_0, song_1, song_2 = song_job(0), song_job(1), song_job(2)


def make_week(out):
    out.json("assets/shared/weeks/academy.json", WEEK)
    out.json("assets/shared/stages/academy.json", stage_file(1.05))
    out.json("assets/shared/stages/academyEvil.json", stage_file(1.05))
    out.json("assets/shared/data/dusklight/dialogue.json", LANTERN_TALK)
    out.png(IMG + "storymenu/academy.png", week_title("AFTER CLASS", (255, 214, 230), (230, 110, 150)))


JOBS = [("mentor", song_0), ("thistles", song_1), ("brambles", song_2), ("recess", recess),
        ("recess-scary", recess_scary), ("pixel-game-over", pixel_game_over), ("courtyard", make_courtyard),
        ("evil-courtyard", make_evil), ("pixel-dialogue", make_pixel_dialogue), ("speech-bubble", make_speech_bubble),
        ("dialogue-portraits", make_dialogue_portraits), ("sounds", make_sounds), ("week", make_week)]
