"""The stage "lanternrow": a lantern-lit street of a gloomy little town at
night. Its stage file, its scenery images (sky, far roofs, houses, a string
of swaying lanterns, the street, a lamp post in front) and the stage script
that builds the scenery, in Lua and as a TideScript twin."""
import math
import random

from atlas import Atlas
from core import INK, for_zoom, canvas, rgb, mix, shade, ellipse, fill_stroke, linear, radial, rounded_rect, poly, smooth

NAME = "lanternrow"
IMG = "assets/shared/images/" + NAME + "/"


def sky():
    w, h = 2000, 1150
    surf, ctx = canvas(w, h)
    ctx.set_source(linear(ctx, 0, 0, 0, h, [(0, rgb(0x0E0B24)), (0.55, rgb(0x2C1E55)), (0.85, rgb(0x6B3A6E)),
                                            (1, rgb(0xC2677A))]))
    ctx.paint()
    rng = random.Random(3)
    for _ in range(260):
        x, y = rng.uniform(0, w), rng.uniform(0, h * 0.7)
        r = rng.choice([0.8, 1.0, 1.2, 1.6, 2.2])
        ellipse(ctx, x, y, r, r)
        ctx.set_source_rgba(1, 0.97, 0.9, rng.uniform(0.35, 0.95))
        ctx.fill()
    # the moon with its halo
    mx, my = 1420, 260
    ctx.set_source(radial(ctx, mx, my, 60, 360, [(0, (1, 0.93, 0.75, 0.35)), (1, (1, 0.9, 0.7, 0))]))
    ctx.paint()
    ellipse(ctx, mx, my, 92, 92)
    ctx.set_source(radial(ctx, mx - 25, my - 25, 10, 110, [(0, rgb(0xFFF8E0)), (1, rgb(0xF2D9A6))]))
    ctx.fill()
    for cx, cy, r in ((-30, 10, 16), (25, -28, 11), (18, 34, 9)):
        ellipse(ctx, mx + cx, my + cy, r, r)
        ctx.set_source_rgba(0.85, 0.75, 0.55, 0.45)
        ctx.fill()
    # long thin clouds
    for i in range(6):
        y = rng.uniform(150, 650)
        x = rng.uniform(-200, w)
        for k in range(5):
            ellipse(ctx, x + k * 70, y + rng.uniform(-8, 8), rng.uniform(80, 140), rng.uniform(10, 20))
            ctx.set_source_rgba(0.75, 0.55, 0.8, 0.12)
            ctx.fill()
    return surf


def roofs(seed, w, h, base_col, win_col, win_p, min_h, max_h):
    surf, ctx = canvas(w, h)
    rng = random.Random(seed)
    x = -20
    while x < w:
        bw = rng.uniform(90, 200)
        bh = rng.uniform(min_h, max_h)
        top = h - bh
        col = shade(base_col, rng.uniform(0.85, 1.1))
        pts = [(x, h), (x, top)]
        kind = rng.random()
        if kind < 0.45:
            pts += [(x + bw / 2, top - rng.uniform(40, 90)), (x + bw, top)]
        elif kind < 0.7:
            pts += [(x + bw * 0.15, top - 30), (x + bw * 0.85, top - 30), (x + bw, top)]
        else:
            pts += [(x + bw, top)]
        pts += [(x + bw, h)]
        poly(ctx, pts)
        ctx.set_source_rgba(*col)
        ctx.fill()
        if rng.random() < 0.5:
            ctx.rectangle(x + bw * 0.7, top - 70, 16, 50)
            ctx.set_source_rgba(*col)
            ctx.fill()
        for wy in range(int(top + 24), h - 30, 46):
            for wx in range(int(x + 16), int(x + bw - 24), 34):
                if rng.random() < win_p:
                    ctx.rectangle(wx, wy, 14, 20)
                    ctx.set_source_rgba(*win_col[:3], rng.uniform(0.6, 1.0))
                    ctx.fill()
        x += bw + rng.uniform(-10, 8)
    return surf


def houses():
    """The row of houses behind the singers, facing the street."""
    w, h = 2600, 900
    surf, ctx = canvas(w, h)
    rng = random.Random(12)
    x = 0
    palette = [0x3B2E5A, 0x4A3361, 0x2F3B5C, 0x553A52, 0x36466A]
    while x < w:
        bw = rng.uniform(260, 380)
        top = rng.uniform(60, 220)
        col = rgb(palette[rng.randrange(len(palette))])
        # wall
        ctx.rectangle(x, top + 60, bw, h - top - 60)
        fill_stroke(ctx, col, INK, 6)
        # roof
        poly(ctx, [(x - 20, top + 66), (x + bw / 2, top - 20), (x + bw + 20, top + 66)])
        fill_stroke(ctx, shade(col, 0.6), INK, 6)
        # windows, some lit
        for row in range(2):
            for k in range(2):
                wx = x + bw * (0.22 + 0.42 * k)
                wy = top + 130 + row * 170
                if wy + 110 > h - 200:
                    continue
                lit = rng.random() < 0.65
                rounded_rect(ctx, wx, wy, 70, 100, 10)
                if lit:
                    ctx.set_source(linear(ctx, 0, wy, 0, wy + 100, [(0, rgb(0xFFE7A0)), (1, rgb(0xFFB35C))]))
                    ctx.fill_preserve()
                else:
                    ctx.set_source_rgba(*rgb(0x1C1733))
                    ctx.fill_preserve()
                ctx.set_source_rgba(*INK)
                ctx.set_line_width(6)
                ctx.stroke()
                ctx.move_to(wx + 35, wy)
                ctx.line_to(wx + 35, wy + 100)
                ctx.move_to(wx, wy + 50)
                ctx.line_to(wx + 70, wy + 50)
                ctx.set_line_width(4)
                ctx.stroke()
                if lit:
                    ctx.set_source(radial(ctx, wx + 35, wy + 50, 20, 140, [(0, (1, 0.8, 0.45, 0.18)),
                                                                            (1, (1, 0.8, 0.45, 0))]))
                    ctx.paint()
        # a door at the street
        dx = x + bw * 0.4
        rounded_rect(ctx, dx, h - 190, 80, 190, 30)
        fill_stroke(ctx, rgb(0x2A1B2E), INK, 6)
        ellipse(ctx, dx + 62, h - 90, 5, 5)
        ctx.set_source_rgba(*rgb(0xE7B64A))
        ctx.fill()
        x += bw + rng.uniform(10, 40)
    # shadow at the foot of the walls
    ctx.set_source(linear(ctx, 0, h - 160, 0, h, [(0, (0, 0, 0, 0)), (1, (0.05, 0.02, 0.1, 0.55))]))
    ctx.rectangle(0, h - 160, w, 160)
    ctx.fill()
    return surf


def lantern_frames():
    """A string of paper lanterns across the street, swaying: 12 frames."""
    frames = []
    w, h = 2400, 260
    cols = [0xFFB347, 0xFF7A59, 0xFFD35C, 0xE85D8A]
    for f in range(12):
        sway = math.sin(f / 12 * 2 * math.pi)
        surf, ctx = canvas(w, h)
        ctx.move_to(0, 40)
        ctx.curve_to(w * 0.3, 150, w * 0.7, 150, w, 40)
        ctx.set_source_rgba(*INK)
        ctx.set_line_width(5)
        ctx.stroke()
        for i in range(14):
            t = (i + 0.5) / 14
            # point on the cubic
            bx = (1 - t) ** 3 * 0 + 3 * (1 - t) ** 2 * t * w * 0.3 + 3 * (1 - t) * t ** 2 * w * 0.7 + t ** 3 * w
            by = (1 - t) ** 3 * 40 + 3 * (1 - t) ** 2 * t * 150 + 3 * (1 - t) * t ** 2 * 150 + t ** 3 * 40
            ang = 0.12 * sway * (1 if i % 2 else -0.8)
            ctx.save()
            ctx.translate(bx, by)
            ctx.rotate(ang)
            col = rgb(cols[i % len(cols)])
            ctx.set_source(radial(ctx, 0, 40, 4, 90, [(0, col[:3] + (0.45,)), (1, col[:3] + (0,))]))
            ctx.paint()
            ctx.move_to(0, 0)
            ctx.line_to(0, 14)
            ctx.set_source_rgba(*INK)
            ctx.set_line_width(3)
            ctx.stroke()
            ellipse(ctx, 0, 42, 24, 30)
            ctx.set_source(radial(ctx, -6, 34, 2, 30, [(0, rgb(0xFFF3C4)), (1, col)]))
            ctx.fill_preserve()
            ctx.set_source_rgba(*INK)
            ctx.set_line_width(4)
            ctx.stroke()
            for k in (-12, 0, 12):
                ctx.move_to(k, 14)
                ctx.curve_to(k * 1.6, 30, k * 1.6, 54, k, 70)
            ctx.set_source_rgba(*shade(col, 0.6))
            ctx.set_line_width(2)
            ctx.stroke()
            ctx.rectangle(-10, 12, 20, 6)
            ctx.rectangle(-10, 68, 20, 6)
            ctx.set_source_rgba(*rgb(0x2B1D3D))
            ctx.fill()
            ctx.restore()
        frames.append(surf)
    return frames


def street():
    w, h = 2800, 460
    surf, ctx = canvas(w, h)
    ctx.set_source(linear(ctx, 0, 0, 0, h, [(0, rgb(0x4B3F63)), (1, rgb(0x231B36))]))
    ctx.rectangle(0, 0, w, h)
    ctx.fill()
    rng = random.Random(5)
    y = 20
    row = 0
    while y < h:
        sh = 26 + row * 7
        x = -rng.uniform(0, 60)
        while x < w:
            sw = rng.uniform(60, 100) * (1 + row * 0.12)
            rounded_rect(ctx, x + 3, y + 3, sw - 6, sh - 6, 10)
            ctx.set_source_rgba(*shade(rgb(0x5A4C74), rng.uniform(0.75, 1.05)))
            ctx.fill_preserve()
            ctx.set_source_rgba(0.1, 0.06, 0.16, 0.8)
            ctx.set_line_width(3)
            ctx.stroke()
            x += sw
        y += sh
        row += 1
    # warm light pooling from the lanterns
    for cx in (500, 1100, 1700, 2300):
        ctx.set_source(radial(ctx, cx, 40, 20, 420, [(0, (1, 0.75, 0.4, 0.28)), (1, (1, 0.75, 0.4, 0))]))
        ctx.paint()
    # the curb line at the back of the street
    ctx.rectangle(0, 0, w, 22)
    ctx.set_source_rgba(*rgb(0x7A6A99))
    ctx.fill()
    ctx.rectangle(0, 18, w, 6)
    ctx.set_source_rgba(*INK)
    ctx.fill()
    return surf


def lamp():
    w, h = 220, 980
    surf, ctx = canvas(w, h)
    cx = 110
    ctx.set_source(radial(ctx, cx, 120, 10, 110, [(0, (1, 0.85, 0.5, 0.7)), (1, (1, 0.85, 0.5, 0))]))
    ctx.paint()
    ctx.rectangle(cx - 12, 180, 24, h - 200)
    fill_stroke(ctx, rgb(0x2A2340), INK, 6)
    rounded_rect(ctx, cx - 36, h - 60, 72, 60, 10)
    fill_stroke(ctx, rgb(0x2A2340), INK, 6)
    poly(ctx, [(cx - 50, 80), (cx + 50, 80), (cx + 36, 180), (cx - 36, 180)])
    ctx.set_source(linear(ctx, 0, 80, 0, 180, [(0, rgb(0xFFF0B8)), (1, rgb(0xFFB347))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*INK)
    ctx.set_line_width(6)
    ctx.stroke()
    poly(ctx, [(cx - 62, 84), (cx, 30), (cx + 62, 84)])
    fill_stroke(ctx, rgb(0x2A2340), INK, 6)
    ellipse(ctx, cx, 24, 10, 10)
    fill_stroke(ctx, rgb(0xE7B64A), INK, 4)
    return surf


STAGE_FILE = {
    "directory": "",
    "defaultZoom": 0.8,
    "isPixelStage": False,
    "stageUI": "normal",
    "daruverod": [800, 100],
    "partner": [420, 70],
    "opponent": [60, 100],
    "hide_partner": False,
    "camera_daruverod": [-110, 0],
    "camera_opponent": [40, 0],
    "camera_partner": [0, 0],
    "camera_speed": 1,
}

# Where each piece of scenery goes: tag, image, x, y, scroll factor.
# Every layer is drawn at world size and stored at the size the stage's
# lowest zoom shows it; the scripts scale it back up by SCALE.
ZOOM = STAGE_FILE["defaultZoom"]
SCALE = round(1 / ZOOM, 4)

LAYOUT = [
    ("lrSky", NAME + "/sky", -500, -320, 0.1),
    ("lrFar", NAME + "/farRoofs", -600, 140, 0.35),
    ("lrMid", NAME + "/midRoofs", -700, 200, 0.6),
    ("lrHouses", NAME + "/houses", -700, -40, 0.9),
    ("lrStreet", NAME + "/street", -700, 800, 1.0),
]
LANTERNS = ("lrLanterns", NAME + "/lanterns", -600, 40, 0.95)
LAMP = ("lrLamp", NAME + "/lamp", 1480, -40, 1.25)

LUA = """-- The lantern street: its scenery, built when the stage loads, and the
-- lanterns' little hop on every other beat. A TideScript twin of this file
-- (lanternrow.tide) builds the same scenery; whichever runs first marks the
-- stage as built so the other leaves it alone.

function onCreate()
\tif getVar('lanternrowBuilt') then
\t\treturn
\tend
\tsetVar('lanternrowBuilt', 'lua')
%(layers)s
\tmakeAnimatedLuaSprite('%(ltag)s', '%(limg)s', %(lx)d, %(ly)d)
\tscaleObject('%(ltag)s', %(k)s, %(k)s)
\taddAnimationByPrefix('%(ltag)s', 'sway', 'lanterns sway', 12, true)
\tplayAnim('%(ltag)s', 'sway')
\tsetScrollFactor('%(ltag)s', %(ls)s, %(ls)s)
\taddLuaSprite('%(ltag)s', false)

\tmakeLuaSprite('%(mtag)s', '%(mimg)s', %(mx)d, %(my)d)
\tscaleObject('%(mtag)s', %(k)s, %(k)s)
\tsetScrollFactor('%(mtag)s', %(ms)s, %(ms)s)
\taddLuaSprite('%(mtag)s', true)
end

function onBeatHit()
\tif curBeat %% 2 == 0 and luaSpriteExists('%(ltag)s') then
\t\tsetProperty('%(ltag)s.y', %(ly)d - 8)
\t\tdoTweenY('lrLanternHop', '%(ltag)s', %(ly)d, 0.35, 'quadOut')
\tend
end
"""

TIDE = """// The lantern street, built in TideScript: the same scenery as
// lanternrow.lua. Whichever of the two runs first builds it.

var layers = [
%(layers)s
];

function onCreate() {
\tif (getVar("lanternrowBuilt") != null) return;
\tsetVar("lanternrowBuilt", "tide");
\tfor (l in layers) {
\t\tvar s = new PxSprite(l[2], l[3]);
\t\ts.loadGraphic(Paths.image(l[1]));
\t\ts.scale.set(%(k)s, %(k)s);
\t\ts.updateHitbox();
\t\ts.scrollFactor.set(l[4], l[4]);
\t\taddBehindGF(s);
\t}
\tvar lanterns = new PxSprite(%(lx)d, %(ly)d);
\tlanterns.frames = Paths.getSparrowAtlas("%(limg)s");
\tlanterns.scale.set(%(k)s, %(k)s);
\tlanterns.updateHitbox();
\tlanterns.animation.addByPrefix("sway", "lanterns sway", 12, true);
\tlanterns.animation.play("sway");
\tlanterns.scrollFactor.set(%(ls)s, %(ls)s);
\taddBehindGF(lanterns);
\tvar lampPost = new PxSprite(%(mx)d, %(my)d);
\tlampPost.loadGraphic(Paths.image("%(mimg)s"));
\tlampPost.scale.set(%(k)s, %(k)s);
\tlampPost.updateHitbox();
\tlampPost.scrollFactor.set(%(ms)s, %(ms)s);
\tadd(lampPost);
}
"""


def scripts():
    lua_layers = "\n".join(
        "\tmakeLuaSprite('%s', '%s', %d, %d)\n\tscaleObject('%s', %s, %s)\n\tsetScrollFactor('%s', %s, %s)\n"
        "\taddLuaSprite('%s', false)" % (tag, img, x, y, tag, SCALE, SCALE, tag, s, s, tag)
        for tag, img, x, y, s in LAYOUT)
    tide_layers = ",\n".join('\t["%s", "%s", %d, %d, %s]' % (tag, img, x, y, s) for tag, img, x, y, s in LAYOUT)
    keys = dict(ltag=LANTERNS[0], limg=LANTERNS[1], lx=LANTERNS[2], ly=LANTERNS[3], ls=LANTERNS[4],
                mtag=LAMP[0], mimg=LAMP[1], mx=LAMP[2], my=LAMP[3], ms=LAMP[4], k=SCALE)
    return LUA % dict(layers=lua_layers, **keys), TIDE % dict(layers=tide_layers, **keys)


def make_backdrop(out):
    out.png(IMG + "sky.png", for_zoom(sky(), ZOOM))
    out.png(IMG + "farRoofs.png", for_zoom(roofs(1, 3000, 600, rgb(0x1D1838), rgb(0xFFC870), 0.12, 120, 330), ZOOM))
    out.png(IMG + "midRoofs.png", for_zoom(roofs(2, 3100, 560, rgb(0x2A2148), rgb(0xFFD27F), 0.2, 160, 380), ZOOM))


def make_front(out):
    out.png(IMG + "houses.png", for_zoom(houses(), ZOOM))
    out.png(IMG + "street.png", for_zoom(street(), ZOOM))
    out.png(IMG + "lamp.png", for_zoom(lamp(), ZOOM))
    at = Atlas()
    at.add_anim("lanterns sway", [for_zoom(f, ZOOM) for f in lantern_frames()])
    at.save(out, NAME + "/lanterns")


def make_stage_files(out):
    out.json("assets/shared/stages/%s.json" % NAME, STAGE_FILE)
    lua, tide = scripts()
    out.write("assets/shared/stages/%s.lua" % NAME, lua)
    out.write("assets/shared/stages/%s.tide" % NAME, tide)


JOBS = [("backdrop", make_backdrop), ("front", make_front), ("stage-files", make_stage_files)]
