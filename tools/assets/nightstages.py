"""The stages of the later weeks and what they read: the harbor (night city,
platform, train, glow and particles), the coupe ride (sunset, the dancers'
coupe, the sweeping pole and its gore, the passing car), the eerie house
(with its lightning frames and a still low-quality twin), the plaza and its
dark twin, and the rover battlefield (layers, the rolling rover, foreground
rovers, the soldiers' atlas) with the two animation exports of its
cutscenes; their sounds and cutscene music; one song per stage (two on the
plaza, three on the rover) with charts whose events the stages answer; the
weeks and the stage files.

Scenery is drawn flat and bold with PIL at a modest size; the stages scale
it where they ask to. The plaza's, the coupe's and the rover's layers are
drawn at world size and stored at the size the stage's zoom shows them at
on a 1280 x 720 screen (`core.for_zoom`, with the layer's own sizing);
the stages scale them back (`StageKit::fromStored`). Atlases follow the
frame-name rule of atlas.py.
"""
import math
import random

import numpy as np
from PIL import Image, ImageDraw

import animexports as ax
import audio
import characters as ch
import music
import sfx
from atlas import Atlas
from audio import RATE, noise
from core import for_zoom, to_pil
from menus import week_title
from rig import Rig

IMG = "assets/shared/images/"


def img(w, h, col=(0, 0, 0, 0)):
    im = Image.new("RGBA", (w, h), col)
    return im, ImageDraw.Draw(im)


def bands(w, h, top, bottom, steps=24):
    """A vertical gradient in flat steps from `top` to `bottom`."""
    im, d = img(w, h)
    for i in range(steps):
        t = i / (steps - 1)
        c = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
        d.rectangle((0, h * i // steps, w, h * (i + 1) // steps), fill=c + (255,))
    return im, d


def skyline(d, w, base, rng, col, lo, hi, width=(40, 110)):
    x = 0
    rects = []
    while x < w:
        bw = rng.randint(*width)
        top = base - rng.randint(lo, hi)
        d.rectangle((x, top, x + bw, base), fill=col)
        rects.append((x, top, x + bw, base))
        x += bw + rng.randint(0, 12)
    return rects


def frames_of(n, draw, size):
    out = []
    for i in range(n):
        im, d = img(*size)
        draw(d, i, n)
        out.append(im)
    return out


def still(out, key, im, stored=1.0):
    """A still picture, stored at `stored` of its world size."""
    out.png(IMG + key + ".png", for_zoom(im, stored))


def atlas(out, key, anims, stored=1.0):
    """An atlas of frames drawn at world size, stored at `stored` of it."""
    at = Atlas(stored)
    for prefix, frames in anims:
        at.add_anim(prefix, frames)
    at.save(out, key)


# ---------------------------------------------------------------- harbor

HARBOR_SKY = ((10, 12, 40), (52, 30, 84))


def harbor_city(rng, windows):
    w, h = 1600, 720
    im, d = img(w, h)
    rects = skyline(d, w, 620, rng, (26, 22, 58, 255), 160, 470)
    for x0, y0, x1, y1 in rects:
        for wy in range(y0 + 14, y1 - 20, 26):
            for wx in range(x0 + 8, x1 - 12, 18):
                if rng.random() < 0.45:
                    c = (255, 255, 255, 255) if windows else (44, 40, 84, 255)
                    d.rectangle((wx, wy, wx + 8, wy + 12), fill=c)
    return im


def make_harbor(out):
    sky, d = bands(1800, 900, *HARBOR_SKY)
    rng = random.Random(301)
    for _ in range(120):
        x, y = rng.randrange(1800), rng.randrange(500)
        d.point((x, y), fill=(230, 230, 255, 255))
    d.ellipse((1300, 90, 1400, 190), fill=(238, 232, 200, 255))
    still(out, "harbor/sky", sky)
    still(out, "harbor/city", harbor_city(random.Random(302), False))
    still(out, "harbor/window", harbor_city(random.Random(302), True))
    plat, d = img(2400, 1000)
    d.rectangle((0, 560, 2400, 640), fill=(60, 56, 80, 255))
    for x in range(0, 2400, 160):
        d.rectangle((x, 300, x + 16, 560), fill=(40, 38, 60, 255))
    d.rectangle((0, 290, 2400, 310), fill=(40, 38, 60, 255))
    still(out, "harbor/behindTrain", plat)
    street, d = img(2400, 1000)
    d.rectangle((0, 700, 2400, 1000), fill=(48, 46, 66, 255))
    d.rectangle((0, 690, 2400, 712), fill=(110, 104, 130, 255))
    for x in range(40, 2400, 240):
        d.rectangle((x, 840, x + 120, 852), fill=(150, 146, 120, 255))
    still(out, "harbor/street", street)
    train, d = img(2400, 320)
    for k in range(3):
        x = k * 800
        d.rounded_rectangle((x + 10, 20, x + 790, 300), 30, fill=(70, 100, 150, 255))
        d.rectangle((x + 10, 200, x + 790, 230), fill=(230, 180, 70, 255))
        for wx in range(x + 50, x + 760, 110):
            d.rectangle((wx, 60, wx + 80, 160), fill=(250, 240, 190, 255))
    still(out, "harbor/train", train)
    grad = Image.new("RGBA", (64, 400))
    for y in range(400):
        a = int(255 * (y / 399) ** 1.6)
        for x in range(64):
            grad.putpixel((x, y), (255, 255, 255, a))
    still(out, "harbor/gradient", grad)
    part, d = img(24, 24)
    d.ellipse((2, 2, 22, 22), fill=(255, 255, 255, 120))
    d.ellipse((7, 7, 17, 17), fill=(255, 255, 255, 255))
    still(out, "harbor/particle", part)


def make_harbor_sounds(out):
    # the train: a far horn, then the rumble swelling to a roar as the cars pass
    secs = 9.0
    n = int(secs * RATE)
    t = np.arange(n) / RATE
    rumble = audio.lowpass(noise(n, 310), 300) * np.clip((t - 2.5) / 2.2, 0, 1) * np.clip((secs - t) / 1.5, 0, 1)
    clack = np.zeros(n)
    for k in np.arange(4.7, 8.0, 0.18):
        i = int(k * RATE)
        m = min(n - i, int(0.05 * RATE))
        clack[i:i + m] += noise(m, int(k * 100)) * np.exp(-np.arange(m) / (0.01 * RATE))
    horn = sfx.place(secs, (0.3, sfx.tone(220, 1.2, "saw", a=0.05, r=0.4) + sfx.tone(277, 1.2, "saw", a=0.05, r=0.4)))
    sfx.save(out, "train_passes.ogg", 0.6 * rumble + 0.4 * clack + 0.25 * horn, 0.8)


# ---------------------------------------------------------------- coupe

PINK = (236, 96, 160, 255)


def coupe_shape(d, x, y, w, h, col):
    d.rounded_rectangle((x, y + h * 0.35, x + w, y + h * 0.85), 24, fill=col)
    d.rounded_rectangle((x + w * 0.25, y, x + w * 0.7, y + h * 0.45), 30, fill=col)
    for wx in (x + w * 0.2, x + w * 0.78):
        d.ellipse((wx - h * 0.18, y + h * 0.68, wx + h * 0.18, y + h * 1.0), fill=(30, 24, 34, 255))


def dancer(d, i, n, swing):
    t = i / n
    lean = swing * math.sin(math.pi * t)
    d.ellipse((50 + lean, 10, 90 + lean, 50), fill=(250, 210, 190, 255))
    d.polygon([(45 + lean * 0.6, 50), (95 + lean * 0.6, 50), (110, 190), (30, 190)], fill=PINK)
    d.line((50 + lean, 70, 20 + lean * 1.5, 120 - 20 * math.sin(math.pi * t)), fill=PINK, width=10)
    d.line((90 + lean, 70, 120 + lean * 1.5, 120 - 20 * math.sin(math.pi * t)), fill=PINK, width=10)


def gore_bit(kind, second):
    def draw(d, i, n):
        a = 2 * math.pi * i / n
        cx, cy = 60 + 30 * math.cos(a), 60 + 30 * math.sin(a) + i * 3
        col = (200, 80, 140, 255) if not second else (170, 60, 120, 255)
        if kind == "head":
            d.ellipse((cx - 20, cy - 20, cx + 20, cy + 20), fill=(250, 210, 190, 255))
        else:
            d.line((cx - 30 * math.cos(a), cy - 30 * math.sin(a), cx + 30 * math.cos(a), cy + 30 * math.sin(a)),
                   fill=col, width=12)
    return frames_of(12, draw, (140, 180))


def make_coupe(out):
    z = ZOOMS["coupe"]
    sky, d = bands(2000, 1000, (250, 120, 90), (120, 40, 110))
    d.ellipse((1300, 520, 1560, 780), fill=(255, 220, 120, 255))
    d.rectangle((0, 760, 2000, 1000), fill=(70, 30, 70, 255))
    still(out, "coupe/coupeSunset", sky, z)
    atlas(out, "coupe/bgCoupe", [("background coupe pink", frames_of(
        4, lambda d, i, n: coupe_shape(d, 20, 20 + (i % 2) * 4, 1900, 280, (120, 60, 110, 255)), (1940, 330)))], z)
    atlas(out, "coupe/coupeDancer", [("bg dancer sketch PINK", frames_of(30, lambda d, i, n: dancer(
        d, i % 15, 15, 24 if i < 15 else -24), (140, 200)))], z)
    atlas(out, "coupe/coupeDrive", [("Coupe stage", frames_of(
        4, lambda d, i, n: coupe_shape(d, 20, 20 + (i % 2) * 6, 2000, 420, (200, 60, 90, 255)), (2040, 480)))], z)
    car, d = img(1200, 300)
    coupe_shape(d, 10, 10, 1180, 270, (240, 220, 80, 255))
    still(out, "coupe/fastCarLol", car, z)
    pole, d = img(2000, 400)
    d.rectangle((0, 160, 2000, 190), fill=(150, 150, 170, 255))
    d.rectangle((1900, 0, 1940, 400), fill=(120, 120, 140, 255))
    still(out, "gore/metalPole", pole, z)
    lamp, d = img(400, 300)
    d.polygon([(200, 20), (390, 290), (10, 290)], fill=(255, 250, 200, 90))
    d.ellipse((170, 0, 230, 60), fill=(255, 250, 220, 255))
    still(out, "gore/coldHeartKiller", lamp, z)
    hang = frames_of(6, lambda d, i, n: dancer(d, i, n, 10), (140, 200))
    anims = [("Henchmen on rail", hang), ("henchmen death", hang[::-1])]
    for second in (False, True):
        tag = " 2 " if second else " "
        for kind in ("leg", "arm", "head"):
            anims.append(("hench %s spin%sPINK" % (kind, tag), gore_bit(kind, second)))
    atlas(out, "gore/noooooo", anims, z)
    atlas(out, "gore/stupidBlood", [("blood", frames_of(10, lambda d, i, n: [
        d.ellipse((60 + 14 * k * (i + 1) / n - 12, 60 - 10 * k - 12, 60 + 14 * k * (i + 1) / n + 12, 60 - 10 * k + 12),
                  fill=(180, 20, 40, 255 - 20 * i)) for k in range(4)], (200, 120)))], z)


def make_coupe_sounds(out):
    for k, (f0, f1) in enumerate(((900, 300), (700, 220))):
        whoosh = audio.bandpass_fft(noise(int(1.6 * RATE), 320 + k), 300, 4000)
        t = np.arange(len(whoosh)) / RATE
        env = np.exp(-((t - 0.6) / 0.25) ** 2)
        sfx.save(out, "carPass%d.ogg" % k, env * whoosh + 0.4 * sfx.glide(f0, f1, 1.6, "saw") * env, 0.8)
    thud = noise(int(0.5 * RATE), 330) * np.exp(-np.arange(int(0.5 * RATE)) / (0.06 * RATE))
    sfx.save(out, "dancerdeath.ogg", sfx.place(0.6, (0, audio.lowpass(thud, 900)), (0.02, sfx.glide(500, 120, 0.4, "tri"))),
             0.8)


# ---------------------------------------------------------------- eerie house


def house(d, lit):
    wall = (240, 240, 255, 255) if lit else (40, 36, 64, 255)
    d.polygon([(300, 300), (800, 60), (1300, 300)], fill=(24, 20, 40, 255) if not lit else (200, 200, 230, 255))
    d.rectangle((340, 300, 1260, 900), fill=wall)
    for x in (420, 640, 960, 1120):
        d.rectangle((x, 400, x + 90, 520), fill=(250, 200, 90, 255) if not lit else (255, 255, 255, 255))
    d.rectangle((740, 660, 860, 900), fill=(20, 16, 30, 255))


def make_eerie(out):
    # At world size (the stage shows it as it is), deep enough below the
    # house's yard for the camera on either turn.
    def bg(lit):
        im, d = bands(1600, 1100, (20, 14, 40), (60, 40, 80))
        if lit:
            d.rectangle((0, 0, 1600, 1100), fill=(200, 200, 240, 255))
            d.line([(1400, 0), (1340, 180), (1420, 240), (1300, 500)], fill=(255, 255, 255, 255), width=14)
        d.rectangle((0, 880, 1600, 1100), fill=(30, 26, 40, 255))
        house(d, lit)
        return im

    idle, lit = bg(False), bg(True)
    still(out, "halloween_bg_low", idle)
    # the idle is one frame, the strike flickers
    at = Atlas()
    at.add_anim("halloweem bg0", [idle])
    at.add_anim("halloweem bg lightning strike", [lit, idle, lit, idle])
    at.save(out, "halloween_bg")


def thunder(seed, secs):
    n = int(secs * RATE)
    crack = noise(n, seed) * np.exp(-np.arange(n) / (0.08 * RATE))
    roll = audio.lowpass(noise(n, seed + 1), 160) * np.exp(-np.arange(n) / (0.9 * RATE))
    return 0.5 * audio.bandpass_fft(crack, 200, 6000) + roll


def make_eerie_sounds(out):
    sfx.save(out, "thunder_1.ogg", thunder(340, 2.5), 0.85)
    sfx.save(out, "thunder_2.ogg", thunder(350, 3.0), 0.85)


# ---------------------------------------------------------------- plaza


def crowd(d, i, n, rows, hey=False, col=(90, 60, 120)):
    rng = random.Random(360 + rows)
    bob = 6 * math.sin(math.pi * i / n)
    for r in range(rows):
        for k in range(14):
            x = 40 + k * 110 + rng.randint(-12, 12) + (r % 2) * 50
            y = 40 + r * 90 + bob + rng.randint(-6, 6)
            c = tuple(max(0, min(255, v + rng.randint(-30, 30))) for v in col) + (255,)
            d.ellipse((x, y, x + 50, y + 50), fill=(240, 200, 180, 255))
            d.rounded_rectangle((x - 10, y + 46, x + 60, y + 140), 20, fill=c)
            if hey:
                d.line((x + 50, y + 60, x + 80, y - 10 - 10 * (i % 2)), fill=c, width=14)


def make_plaza(out):
    # Each layer at the zoom times its own sizing in the stage.
    z = ZOOMS["plaza"]
    # the walls reach past the right of the view on the player's turn
    walls, d = bands(3400, 1300, (120, 40, 50), (60, 20, 40))
    for x in range(100, 3400, 300):
        d.rectangle((x, 200, x + 160, 700), fill=(250, 220, 140, 255))
    still(out, "christmas/bgWalls", walls, z * 0.8)
    atlas(out, "christmas/upperBop", [("Upper Crowd Bob", frames_of(
        6, lambda d, i, n: crowd(d, i, n, 2), (1640, 340)))], z * 0.85)
    esc, d = img(2400, 1300)
    d.polygon([(200, 1300), (700, 500), (900, 500), (400, 1300)], fill=(160, 160, 180, 255))
    d.polygon([(1800, 1300), (1500, 500), (1700, 500), (2000, 1300)], fill=(160, 160, 180, 255))
    still(out, "christmas/bgEscalator", esc, z * 0.9)
    tree, d = img(700, 1200)
    for k in range(5):
        w = 120 + k * 60
        d.polygon([(350, 100 + k * 180), (350 - w, 360 + k * 180), (350 + w, 360 + k * 180)], fill=(30, 110, 60, 255))
    d.rectangle((320, 1080, 380, 1200), fill=(90, 50, 30, 255))
    rng = random.Random(370)
    for _ in range(40):
        x, y = rng.randint(150, 550), rng.randint(200, 1000)
        d.ellipse((x, y, x + 18, y + 18), fill=rng.choice([(250, 60, 60, 255), (250, 220, 80, 255), (90, 160, 250, 255)]))
    still(out, "christmas/christmasTree", tree, z)
    atlas(out, "christmas/bottomBop", [
        ("Bottom Level Boppers Idle", frames_of(6, lambda d, i, n: crowd(d, i, n, 2, False, (180, 60, 70)), (1640, 340))),
        ("Bottom Level Boppers HEY", frames_of(4, lambda d, i, n: crowd(d, i, n, 2, True, (180, 60, 70)), (1640, 340)))],
          z)
    snow, d = img(2600, 600)
    d.rounded_rectangle((0, 40, 2600, 600), 80, fill=(240, 244, 255, 255))
    still(out, "christmas/fgSnow", snow, z)

    def santa(d, i, n):
        s = 4 * math.sin(math.pi * i / n)
        d.ellipse((60, 40 + s, 200, 180 + s), fill=(250, 210, 190, 255))
        d.polygon([(40, 70 + s), (220, 70 + s), (130, -10 + s)], fill=(220, 30, 40, 255))
        d.rounded_rectangle((20, 170 + s, 240, 420), 50, fill=(220, 30, 40, 255))
        d.ellipse((70, 120 + s, 190, 260 + s), fill=(250, 250, 250, 255))
    atlas(out, "christmas/santa", [("santa idle in fear", frames_of(6, santa, (260, 440)))], z)

    evil, d = bands(2400, 1300, (30, 0, 20), (80, 10, 30))
    for x in range(100, 2400, 300):
        d.rectangle((x, 200, x + 160, 700), fill=(60, 10, 20, 255))
    still(out, "christmas/evilBG", evil)
    etree, d = img(700, 1200)
    for k in range(5):
        w = 120 + k * 60
        d.polygon([(350, 100 + k * 180), (350 - w, 360 + k * 180), (350 + w, 360 + k * 180)], fill=(40, 10, 30, 255))
        d.ellipse((330 - w // 2, 300 + k * 180, 350 - w // 2, 320 + k * 180), fill=(255, 40, 40, 255))
    still(out, "christmas/evilTree", etree)
    esnow, d = img(2600, 600)
    d.rounded_rectangle((0, 40, 2600, 600), 80, fill=(150, 140, 170, 255))
    still(out, "christmas/evilSnow", esnow)


def make_plaza_sounds(out):
    clunk = noise(int(0.3 * RATE), 380) * np.exp(-np.arange(int(0.3 * RATE)) / (0.03 * RATE))
    hum = sfx.glide(120, 40, 1.2, "saw", r=0.3)
    sfx.save(out, "Lights_Shut_off.ogg", sfx.place(1.4, (0, audio.lowpass(clunk, 1500)), (0.05, 0.4 * hum)), 0.8)
    sfx.save(out, "Lights_Turn_On.ogg", sfx.place(1.4, (0, audio.lowpass(clunk, 1500)),
                                                  (0.05, 0.4 * sfx.glide(40, 120, 1.2, "saw", r=0.3))), 0.8)


# ---------------------------------------------------------------- rover battlefield

SAND = (196, 150, 100)


def make_rover(out):
    # The layers the stage draws at their own size are stored at its zoom;
    # the ones it enlarges past 1 / zoom (hills, buildings, ruins, ground) and
    # the soldiers (placed by offsets the stage sets) stay at world size.
    z = ZOOMS["rover"]
    sky, d = bands(2200, 1300, (250, 190, 120), (230, 120, 80))
    still(out, "roverSky", sky, z)
    clouds, d = img(2400, 500)
    rng = random.Random(400)
    for _ in range(14):
        x, y, w = rng.randint(0, 2200), rng.randint(20, 300), rng.randint(160, 360)
        d.ellipse((x, y, x + w, y + w // 3), fill=(255, 230, 200, 200))
    still(out, "roverClouds", clouds, z)
    for key, seed, col, lo, hi in (("roverMountains", 401, (170, 110, 90, 255), 200, 420),
                                   ("roverBuildings", 402, (140, 90, 80, 255), 120, 320),
                                   ("roverRuins", 403, (110, 70, 60, 255), 80, 220)):
        im, d = img(2000, 900)
        if key == "roverMountains":
            r2 = random.Random(seed)
            pts = [(0, 900)] + [(x, 900 - r2.randint(lo, hi)) for x in range(0, 2001, 160)] + [(2000, 900)]
            d.polygon(pts, fill=col)
        else:
            skyline(d, 2000, 900, random.Random(seed), col, lo, hi)
        still(out, key, im)

    def smoke(d, i, n, left):
        for k in range(6):
            a = 2 * math.pi * (i / n + k / 6)
            x = (200 if left else 400) + 120 * math.cos(a) + k * 40
            y = 300 - k * 40 + 20 * math.sin(a)
            d.ellipse((x - 90, y - 90, x + 90, y + 90), fill=(120, 100, 100, 110))
    atlas(out, "smokeLeft", [("SmokeBlurLeft", frames_of(8, lambda d, i, n: smoke(d, i, n, True), (700, 520)))], z)
    atlas(out, "smokeRight", [("SmokeRight", frames_of(8, lambda d, i, n: smoke(d, i, n, False), (900, 520)))], z)

    def tower(d, i, n):
        d.rectangle((120, 120, 180, 700), fill=(90, 60, 50, 255))
        d.rectangle((60, 60 + i % 2 * 4, 240, 160 + i % 2 * 4), fill=(120, 80, 60, 255))
    atlas(out, "roverWatchtower", [("watchtower gradient color", frames_of(6, tower, (300, 720)))], z)

    def rolling(d, i, n):
        d.rounded_rectangle((40, 80, 560, 240), 40, fill=(110, 120, 90, 255))
        d.rectangle((260, 20, 400, 90), fill=(90, 100, 70, 255))
        d.line((400, 50, 560, 30), fill=(90, 100, 70, 255), width=18)
        for k in range(6):
            x = 80 + k * 85 + (i * 6) % 20
            d.ellipse((x, 200, x + 60, 260), fill=(50, 50, 40, 255))
    atlas(out, "roverRolling", [("BG rover w lighting", frames_of(4, rolling, (600, 280)))], z)
    ground, d = img(2600, 1400)
    d.polygon([(0, 700), (2600, 640), (2600, 1400), (0, 1400)], fill=SAND + (255,))
    for k in range(30):
        x = random.Random(410 + k).randint(0, 2500)
        d.ellipse((x, 760 + k * 18, x + 80, 790 + k * 18), fill=(170, 120, 80, 255))
    still(out, "roverGround", ground)

    def fg(k):
        def draw(d, i, n):
            s = 6 * math.sin(math.pi * i / n)
            d.rounded_rectangle((20, 80 + s, 480, 240 + s), 40, fill=(80 + 10 * k, 90, 70, 255))
            d.rectangle((180, 20 + s, 320, 90 + s), fill=(70, 80, 60, 255))
        return frames_of(6, draw, (500, 260))
    for k in range(6):
        atlas(out, "rover%d" % k, [("foreground" if k == 2 else "fg", fg(k))], z)

    def soldier(d, i, n, shot):
        if shot:
            tilt = 12 * i
            d.polygon([(60, 60), (110, 60 + tilt), (100, 200), (50, 200)], fill=(70, 80, 60, 255))
            d.ellipse((50, 10 + tilt // 2, 100, 60 + tilt // 2), fill=(220, 180, 150, 255))
            d.ellipse((70, 90, 90, 110), fill=(200, 30, 30, 255))
            return
        leg = 20 * math.sin(2 * math.pi * i / n)
        d.ellipse((55, 10, 105, 60), fill=(220, 180, 150, 255))
        d.rectangle((55, 60, 105, 150), fill=(70, 80, 60, 255))
        d.line((70, 150, 70 + leg, 220), fill=(50, 50, 40, 255), width=14)
        d.line((90, 150, 90 - leg, 220), fill=(50, 50, 40, 255), width=14)
    atlas(out, "trooperKilled1", [
        ("trooper running", frames_of(8, lambda d, i, n: soldier(d, i, n, False), (160, 230))),
        ("John Shot 1", frames_of(8, lambda d, i, n: soldier(d, i, n, True), (160, 230))),
        ("John Shot 2", frames_of(10, lambda d, i, n: soldier(d, i, n, True), (160, 230)))])


# ---------------------------------------------------------------- the cutscenes' figures

# The voice lines of the rover's openings: bursts of syllables, each
# (start seconds, syllables, starting pitch, seed). The last opening's line
# has a second burst where its talker speaks again after Vex's entrance.
VOICES = {
    "trooperGreeting": [(0, 6, 110, 420)],
    "threat": [(0, 5, 120, 430)],
    "bfBeep": [(0, 1, 300, 440)],
    "roverSong2": [(0, 14, 115, 450)],
    "strainCutscene": [(0, 40, 118, 460), (19.5, 12, 112, 465)],
}


def syllables(bursts):
    """(start, seconds, first pitch, last pitch, vowel, seed) of each syllable, and the line's length."""
    out, length = [], 0.0
    for begin, count, base, seed in bursts:
        rng = np.random.RandomState(seed)
        at = begin + 0.1
        for k in range(count):
            secs = rng.uniform(0.18, 0.4)
            end = base * rng.uniform(0.8, 1.25)
            out.append((at, secs, base, end, "aoeu"[rng.randint(4)], seed + k))
            at += secs + rng.uniform(0.04, 0.14)
            base *= rng.uniform(0.9, 1.1)
        length = max(length, at)
    return out, length


def make_rover_sounds(out):
    for name, bursts in VOICES.items():
        plan, length = syllables(bursts)
        parts = [(at, sfx.syllable(f0, f1, secs, vowel, seed)) for at, secs, f0, f1, vowel, seed in plan]
        sfx.save(out, name + ".ogg", sfx.place(length + 0.2, *parts), 0.75)


# Where the stage places each export: the opponent's place + (419, 225)
# for the talker, the partner's + (150, 450) for Vex's sequence. A
# character's place is the top left of its frame, so each export draws its
# figure that far up and left, on the very pixels the character covers.
TALKER_AT = (419, 225)
VEX_AT = (150, 450)

# The mouth a syllable's vowel opens.
VOWEL_MOUTH = {"a": "wide", "o": "o", "e": "open", "u": "grit"}


def rendered(rig, pose, at):
    """The rig's frame in pose, trimmed: (image, its place in the export)."""
    im = to_pil(ch.render_all(rig, [pose])[0])
    box = im.getbbox()
    return im.crop(box), (box[0] - at[0], box[1] - at[1])


def mouth_patches(rig, pose, at, name):
    """Pieces of the face for each open mouth: the smallest box holding every
    pixel the mouths change, cut from the figure drawn with that mouth. Laid
    over the figure with its mouth closed it gives the figure with that mouth."""
    closed = np.asarray(to_pil(ch.render_all(rig, [pose.but(mouth="closed")])[0]))
    drawn = {m: np.asarray(to_pil(ch.render_all(rig, [pose.but(mouth=m)])[0])) for m in VOWEL_MOUTH.values()}
    changed = np.zeros(closed.shape[:2], bool)
    for a in drawn.values():
        changed |= (a != closed).any(axis=2)
    ys, xs = np.nonzero(changed)
    x0, y0, x1, y1 = xs.min(), ys.min(), xs.max() + 1, ys.max() + 1
    # an opaque face under the box: laying a patch on it changes nothing else
    assert (closed[y0:y1, x0:x1, 3] == 255).all(), name
    return {m: ax.Piece("%s_%s" % (name, m), Image.fromarray(a[y0:y1, x0:x1].copy(), "RGBA"))
            for m, a in drawn.items()}, (x0 - at[0], y0 - at[1])


def run_keys(frames):
    """The keys of a layer from what each frame shows: (piece, matrix) or None."""
    keys = []
    for f, shown in enumerate(frames):
        if keys and keys[-1][1] == shown:
            keys[-1][2] += 1
        else:
            keys.append([f, shown, 1])
    return [ax.Key(f, n, [ax.Part(*shown)] if shown else []) for f, shown, n in keys]


def mouth_at(plan, t):
    """The mouth at t seconds into a voice line: the vowel's through its
    syllable, half open on its last frame, closed between syllables."""
    for at, secs, _, _, vowel, _ in plan:
        if at <= t < at + secs:
            return "open" if t + 1 / ax.FPS >= at + secs else VOWEL_MOUTH[vowel]
    return "closed"


def talker_export():
    """The rover's talker is the captain himself, drawn as his atlas draws him
    (his idle's rest, and pointing at the player), with the mouth of his voice
    line and a small bob of the head and shoulders over planted feet."""
    import opponents  # it imports this module through the stage cast

    rig = opponents.Harrow()
    rest = ch.idle_frames(opponents.harrow_anims(), 14, 8)[-1].but(mouth="closed")
    poses = {"rest": rest, "point": rest.but(arm_f=(100, 8), look=(1, 0))}
    pieces, figures = [], {}
    for key, pose in poses.items():
        body, at = rendered(rig, pose, TALKER_AT)
        mouths, mat = mouth_patches(rig, pose, TALKER_AT, "harrow_" + key)
        pieces.append(ax.Piece("harrow_" + key, body))
        pieces += mouths.values()
        figures[key] = (body, at, mouths, mat)
    fps = ax.FPS
    # symbol, frames, pose, its voice line and how far into the line the symbol starts
    symbols = [("TROOPER TALK 1 P1", 5 * fps, "rest", "trooperGreeting", 0.0),
               ("TROOPER TALK 1 P2", 5 * fps, "point", "threat", 0.0),
               ("TROOPER TALK 2", 10 * fps, "rest", "roverSong2", 0.0),
               ("TROOPER TALK 3 P1 UNCUT", 18 * fps, "rest", "strainCutscene", 0.0),
               ("TROOPER TALK 3 P2 UNCUT", 10 * fps, "point", "strainCutscene", 19.5)]
    library = []
    for sym, n, key, voice, into in symbols:
        body, at, mouths, mat = figures[key]
        plan = syllables(VOICES[voice])[0]
        feet = at[1] + body.size[1]
        mouth_layer, body_layer = [], []
        for f in range(n):
            # a bob of a second: the figure eased down a little about its feet
            level = round(1.5 * (1 - math.cos(2 * math.pi * f / fps)))
            s = 1 - 0.005 * level
            bob = ax.place(0, feet * (1 - s), 0, 1, s)
            body_layer.append(("harrow_" + key, ax.concat(ax.place(*at), bob)))
            m = mouth_at(plan, into + f / fps)
            mouth_layer.append(None if m == "closed" else (mouths[m].name, ax.concat(ax.place(*mat), bob)))
        library.append(ax.Symbol(sym, [("mouth", run_keys(mouth_layer)), ("body", run_keys(body_layer))]))
    main = ax.Symbol("trooper", library[0].layers)
    return ax.export_files("trooper", main, library, pieces)


def vex_export():
    """Vex's entrance on her speaker: the partner sits on it, dancing, then
    shrinks from the gun; Vex drops onto the speaker, fires both ways, the
    partner hops off, and Vex stands in the hold the character then plays.
    The speaker and both figures are drawn as the characters draw them."""
    import stagecast

    class SpeakerOnly(stagecast.Vex):
        # what the figure draws between these two goes to a group that is dropped
        def behind(self, ctx, p):
            ctx.push_group()

        def front(self, ctx, p):
            ctx.pop_group()

    class VexOnly(stagecast.Vex):
        def draw(self, ctx, p):
            ctx.translate(0, -self.lift)
            Rig.draw(self, ctx, p)

    class Sitter(stagecast.QuessaTroop):
        def behind(self, ctx, p):
            pass  # she sits on Vex's speaker, not her own

    vex = VexOnly()
    shots = stagecast.vex_shots()
    hold = shots["shoot1"][-1]
    speaker, speaker_at = rendered(SpeakerOnly(), hold, VEX_AT)
    pieces = [ax.Piece("speaker", speaker)]
    figures = {}
    for key, pose in (("vex_hold", hold), ("vex_fire_left", shots["shoot1"][0]),
                      ("vex_fire_right", shots["shoot3"][0])):
        vex._flash, vex._both = pose.get("flash", 0.0), pose.get("both", False)
        figures[key] = rendered(vex, pose, VEX_AT)
    # her seat on the top of Vex's speaker, her frame's origin under it
    sitter = Sitter()
    seat = (VEX_AT[0] - stagecast.Vex.origin[0] + sitter.origin[0],
            VEX_AT[1] - stagecast.Vex.origin[1] + sitter.origin[1] + stagecast.Vex.lift - 112)
    dance = ch.quessa_anims()[1]
    for key, pose in (("partner_bop_left", dance["dance"][7]), ("partner_bop_right", dance["dance"][22]),
                      ("partner_scared", dance["scared"][3]), ("partner_shiver", dance["scared"][6])):
        figures[key] = rendered(sitter, pose, seat)
    pieces += [ax.Piece(k, im) for k, (im, _) in figures.items()]

    def shown(key, dx=0.0, dy=0.0):
        at = figures[key][1]
        return key, ax.place(at[0] + dx, at[1] + dy)

    fps = ax.FPS
    base = ("speaker", ax.place(*speaker_at))
    partner = {"GF Dancing at Gunpoint": [shown("partner_bop_left" if f < fps // 2 else "partner_bop_right")
                                          for f in range(fps)],
               "GF Time to Die sequence": [shown("partner_scared" if f % 4 < 2 else "partner_shiver", (-1) ** f)
                                           for f in range(2 * fps)]}
    vex_layer = {k: [None] * len(v) for k, v in partner.items()}
    saves = 3 * fps
    partner["Vex Saves them sequence"], vex_layer["Vex Saves them sequence"] = [], []
    for f in range(saves):
        drop = max(0.0, 1 - f / 10) ** 2 * -700  # from above the view onto the speaker
        fire = "vex_fire_left" if 12 <= f < 16 else "vex_fire_right" if 30 <= f < 34 else "vex_hold"
        vex_layer["Vex Saves them sequence"].append(shown(fire, 0, drop))
        hop = (f - 14) / 14  # she leaps off the speaker's front toward the player, out of sight
        partner["Vex Saves them sequence"].append(
            shown("partner_scared", 0, 0) if hop < 0 else
            shown("partner_scared", 420 * hop, -220 * hop + 520 * hop * hop) if hop < 1 else None)
    partner["Vex Dual Wield on Speaker idle"] = [None] * fps
    vex_layer["Vex Dual Wield on Speaker idle"] = [shown("vex_hold")] * fps
    library = [ax.Symbol(sym, [("partner", run_keys(partner[sym])), ("vex", run_keys(vex_layer[sym])),
                               ("speaker", run_keys([base] * len(partner[sym])))])
               for sym in partner]
    main = ax.Symbol("vexAppears", library[0].layers)
    return ax.export_files("vexAppears", main, library, pieces)


def make_cutscene_exports(out):
    ax.write_export(out, IMG + "cutscenes/trooper", talker_export())
    # the third character's sequence ends well before the song's cutscene does
    ax.write_export(out, IMG + "cutscenes/vexAppears", vex_export())


def make_grinder(out):
    music.piece(out, "assets/shared/music/GRINDER.ogg",
                dict(bpm=100, root=45, scale="minor", seed=470, progression=[0, 5, 3, 4], plan=["dad"] * 6,
                     levels=[1] * 6, octave={"dad": 1, "bf": 1},
                     instruments={"comp": music.SAW, "bass": music.SYN_BASS2}, tail=2.0),
                lead=music.SAW)


# ---------------------------------------------------------------- songs, weeks, stage files

PLAN = ["intro", "dad", "bf", "dad", "bf", "dad", "bf", "outro"]


def beats_of(song, indices):
    return [s.beat for s in song.sections if s.index in indices]


def harbor_events(song):
    # on, a burst, a new colour, a burst, off
    vals = ["1", "2", "1", "2", "0"]
    return [music.ev(song, b, ("Harbor Glow", v, "")) for b, v in zip(beats_of(song, (1, 2, 3, 4, 6)), vals)]


def coupe_events(song):
    return [music.ev(song, b, ("Kill Henchmen", "", "")) for b in beats_of(song, (2, 5))]


def plaza_events(song):
    return [music.ev(song, b, ("Hey!", "gf", "1.5")) for b in beats_of(song, (2, 4, 6))]


def song(title, folder, stage, bpm, root, scale, seed, opponent="morrow", events=None, plan=PLAN, level=1,
         partner="gf"):
    return dict(title=title, folder=folder, bpm=bpm, root=root, scale=scale, seed=seed, progression=[0, 5, 3, 4],
                plan=plan, levels=[level] * len(plan), octave={"dad": 0, "bf": 1},
                voice={"dad": music.OOHS, "bf": music.OOHS},
                instruments={"comp": music.SAW, "bass": music.SYN_BASS1},
                speed={"easy": 1.6, "normal": 2.0, "hard": 2.4}, opponent=opponent, stage=stage, partner=partner,
                events=events or (lambda s: []), tail=2.0)


SONGS = [
    song("Night Line", "night-line", "harbor", 128, 57, "minor", 501, "corvin", events=harbor_events),
    song("Sunset Drive", "sunset-drive", "coupe", 140, 60, "major", 502, "rhea", events=coupe_events,
         partner="gf-car"),
    song("Fiend", "fiend", "eerie", 120, 50, "harmonic", 503, "hollis"),
    song("Cider", "cider", "plaza", 124, 62, "major", 504, "juniper", events=plaza_events, partner="gf-christmas"),
    song("Frost Nightmare", "frost-nightmare", "plazaEvil", 110, 50, "harmonic", 505, "juniper",
         partner="gf-christmas"),
    song("Hmph", "hmph", "rover", 100, 45, "minor", 506, "harrow", partner="gf-troopers"),
    song("Cannons", "cannons", "rover", 110, 47, "minor", 507, "harrow", partner="gf-troopers"),
    song("Strain", "strain", "rover", 120, 45, "harmonic", 508, "harrow", level=2, partner="vex-speaker"),
]


def song_job(i):
    def job(out):
        s = music.render_song(out, SONGS[i])
        music.write_charts(out, s)
    job.__name__ = "song_%d" % i
    return job


for _i in range(len(SONGS)):
    globals()["song_%d" % _i] = song_job(_i)


def week(name, songs, colour, opponent):
    return {"songs": [[t, opponent, colour] for t in songs], "weekCharacters": [opponent, "bf", "gf"],
            "weekBackground": "lanternrow", "weekBefore": "academy", "storyName": name, "weekName": name,
            "freeplayColor": colour, "startUnlocked": True, "hiddenUntilUnlocked": False, "hideStoryMode": False,
            "hideFreeplay": False, "difficulties": ""}


# Each week's opponent is its own (opponents.py).
WEEKS = {
    "harbor": ("Night Line", ["Night Line"], [60, 80, 170], "corvin"),
    "coupe": ("Sunset Drive", ["Sunset Drive"], [236, 96, 160], "rhea"),
    "eerie": ("The Eerie House", ["Fiend"], [80, 60, 120], "hollis"),
    "plaza": ("The Plaza", ["Cider", "Frost Nightmare"], [200, 60, 70], "juniper"),
    "rover": ("The Front", ["Hmph", "Cannons", "Strain"], [196, 150, 100], "harrow"),
}
WEEK_ORDER = ["harbor", "coupe", "eerie", "plaza", "rover"]

ZOOMS = {"harbor": 1.05, "coupe": 0.9, "eerie": 1.05, "plaza": 0.8, "plazaEvil": 1.05, "rover": 0.9}

# Where the three stand on each stage and where the camera looks on each
# turn: the player, the partner and the opponent (their places), then the
# camera's offsets on the player's and on the opponent's turns. The feet
# are on the stage's floor (the street, the coupe's body, the snow, the
# sand), all three stay in view whichever side sings, and the camera never
# looks past the scenery.
LAYOUTS = {
    "harbor": ([945, 130], [574, 117], [129, 131], [-310, 88], [81, 142]),
    "coupe": ([945, 0], [520, 221], [103, 2], [-290, 150], [7, 203]),
    "eerie": ([895, 90], [524, 77], [102, 94], [-310, 68], [58, 120]),
    "plaza": ([965, 110], [584, 247], [104, 110], [-142, 127], [0, 182]),
    "plazaEvil": ([905, 110], [554, 247], [104, 110], [-270, 127], [66, 182]),
    "rover": ([965, 110], [567, 247], [100, 110], [-260, 100], [30, 155]),
}


def make_weeks(out):
    for key, (name, songs, colour, opponent) in WEEKS.items():
        out.json("assets/shared/weeks/%s.json" % key, week(name, songs, colour, opponent))
        lighter = tuple(min(255, c + 60) for c in colour)
        out.png(IMG + "storymenu/%s.png" % key, week_title(name.upper(), lighter, tuple(colour)))
    for stage, zoom in ZOOMS.items():
        player, partner, opponent, on_player, on_opponent = LAYOUTS[stage]
        out.json("assets/shared/stages/%s.json" % stage,
                 {"directory": "", "defaultZoom": zoom, "isPixelStage": False, "stageUI": "normal",
                  "daruverod": player, "partner": partner, "opponent": opponent, "hide_partner": False,
                  "camera_daruverod": on_player, "camera_opponent": on_opponent, "camera_partner": [0, 0],
                  "camera_speed": 1})


JOBS = [("song-%d" % i, globals()["song_%d" % i]) for i in range(len(SONGS))] + [
    ("harbor", make_harbor), ("harbor-sounds", make_harbor_sounds), ("coupe", make_coupe),
    ("coupe-sounds", make_coupe_sounds), ("eerie", make_eerie), ("eerie-sounds", make_eerie_sounds),
    ("plaza", make_plaza), ("plaza-sounds", make_plaza_sounds), ("rover", make_rover),
    ("cutscene-exports", make_cutscene_exports), ("rover-sounds", make_rover_sounds), ("grinder", make_grinder),
    ("weeks", make_weeks)]
