"""The week-1 stage "stage": a wooden back wall with a night window band,
the stage floor, two hanging stage lights, the curtains in front, and the
spotlight event's light cone and fog banks, all under images/ of the shared
library, and the stage's file."""
import math
import random

import cairo

from core import canvas, rgb, mix, shade, ellipse, linear, radial, poly

IMG = "assets/shared/images/"


def stageback():
    w, h = 2560, 1400
    surf, ctx = canvas(w, h)
    ctx.set_source(linear(ctx, 0, 0, 0, h, [(0, rgb(0x1B1530)), (0.6, rgb(0x2E2248)), (1, rgb(0x3D2C52))]))
    ctx.paint()
    rng = random.Random(11)
    # vertical wall boards
    x = 0
    while x < w:
        bw = rng.uniform(70, 110)
        ctx.rectangle(x, 0, bw - 6, h)
        ctx.set_source_rgba(*shade(rgb(0x3A2B57), rng.uniform(0.8, 1.1)))
        ctx.fill()
        x += bw
    # a high band of windows on the night outside
    for i in range(9):
        wx = 160 + i * 270
        ctx.rectangle(wx, 180, 150, 260)
        ctx.set_source(linear(ctx, 0, 180, 0, 440, [(0, rgb(0x0D0B22)), (1, rgb(0x3B2A6E))]))
        ctx.fill()
        ctx.set_source_rgba(*rgb(0x1A1326))
        ctx.set_line_width(12)
        ctx.rectangle(wx, 180, 150, 260)
        ctx.stroke()
        ctx.move_to(wx + 75, 180)
        ctx.line_to(wx + 75, 440)
        ctx.stroke()
        for _ in range(6):
            ellipse(ctx, wx + rng.uniform(10, 140), 180 + rng.uniform(10, 200), 2, 2)
            ctx.set_source_rgba(1, 0.95, 0.85, 0.8)
            ctx.fill()
    # a warm glow on the wall behind where the singers stand
    ctx.set_source(radial(ctx, w / 2, h * 0.78, 50, 900, [(0, (1, 0.75, 0.45, 0.35)), (1, (1, 0.7, 0.4, 0))]))
    ctx.paint()
    return surf


def stagefront():
    w, h = 2400, 260
    surf, ctx = canvas(w, h)
    ctx.set_source(linear(ctx, 0, 0, 0, h, [(0, rgb(0x8A5A3C)), (1, rgb(0x4A2C20))]))
    ctx.paint()
    for i in range(1, 9):
        y = h * (i / 9.0) ** 1.4
        ctx.move_to(0, y)
        ctx.line_to(w, y)
        ctx.set_source_rgba(0.2, 0.1, 0.06, 0.55)
        ctx.set_line_width(3)
        ctx.stroke()
    ctx.rectangle(0, 0, w, 14)
    ctx.set_source_rgba(*rgb(0xC08A5A))
    ctx.fill()
    return surf


def stage_light():
    w, h = 260, 720
    surf, ctx = canvas(w, h)
    # the hanging bar and the can
    ctx.rectangle(w / 2 - 6, 0, 12, 440)
    ctx.set_source_rgba(*rgb(0x2A2338))
    ctx.fill()
    poly(ctx, [(w / 2 - 70, 440), (w / 2 + 70, 440), (w / 2 + 100, 600), (w / 2 - 100, 600)])
    ctx.set_source(linear(ctx, 0, 440, 0, 600, [(0, rgb(0x4B4160)), (1, rgb(0x211B2E))]))
    ctx.fill()
    ellipse(ctx, w / 2, 600, 100, 26)
    ctx.set_source_rgba(*rgb(0xFFF0C0))
    ctx.fill()
    ctx.set_source(radial(ctx, w / 2, 620, 10, 120, [(0, (1, 0.95, 0.7, 0.8)), (1, (1, 0.9, 0.6, 0))]))
    ctx.paint()
    return surf


def stagecurtains():
    w, h = 2900, 1500
    surf, ctx = canvas(w, h)
    red, dark = rgb(0x9C1F3A), rgb(0x4A0C1E)

    def drape(x0, x1, inner):
        folds = 9
        for k in range(folds):
            a = x0 + (x1 - x0) * k / folds
            b = x0 + (x1 - x0) * (k + 1) / folds
            ctx.rectangle(a, 0, b - a + 1, h)
            ctx.set_source(linear(ctx, a, 0, b, 0, [(0, dark), (0.5, red), (1, dark)]))
            ctx.fill()
        # the tied-back inner edge
        ctx.move_to(inner, 0)
        ctx.curve_to(inner, h * 0.5, inner + (x0 - inner) * 0.6, h * 0.7, inner, h)
        ctx.line_to(inner + (1 if inner > x0 else -1) * 2000, h)
        ctx.line_to(inner + (1 if inner > x0 else -1) * 2000, 0)
        ctx.close_path()
        ctx.set_operator(cairo.OPERATOR_CLEAR)
        ctx.fill()
        ctx.set_operator(cairo.OPERATOR_OVER)

    drape(0, 640, 640)
    drape(w - 640, w, w - 640)
    # the valance across the top
    ctx.rectangle(0, 0, w, 150)
    ctx.set_source(linear(ctx, 0, 0, 0, 150, [(0, dark), (1, red)]))
    ctx.fill()
    for i in range(24):
        ellipse(ctx, i * w / 23.0, 150, w / 46.0, 26)
        ctx.set_source_rgba(*red)
        ctx.fill()
    return surf


def spotlight():
    w, h = 700, 1400
    surf, ctx = canvas(w, h)
    poly(ctx, [(w / 2 - 60, 0), (w / 2 + 60, 0), (w, h - 90), (0, h - 90)])
    ctx.set_source(linear(ctx, 0, 0, 0, h, [(0, (1, 0.96, 0.8, 0.15)), (1, (1, 0.92, 0.7, 0.9))]))
    ctx.fill()
    ellipse(ctx, w / 2, h - 90, w / 2, 80)
    ctx.set_source(radial(ctx, w / 2, h - 90, 20, w / 2, [(0, (1, 0.95, 0.75, 0.95)), (1, (1, 0.9, 0.7, 0.3))]))
    ctx.fill()
    return surf


def smoke():
    w, h = 1700, 420
    surf, ctx = canvas(w, h)
    rng = random.Random(23)
    for _ in range(90):
        x, y = rng.uniform(80, w - 80), rng.uniform(h * 0.35, h - 60)
        r = rng.uniform(60, 160)
        ctx.set_source(radial(ctx, x, y, 0, r, [(0, (0.82, 0.8, 0.9, 0.22)), (1, (0.8, 0.78, 0.9, 0))]))
        ellipse(ctx, x, y, r, r * 0.6)
        ctx.fill()
    return surf


def make_stage(out):
    for name, fn in (("stageback", stageback), ("stagefront", stagefront), ("stage_light", stage_light),
                     ("stagecurtains", stagecurtains)):
        out.png(IMG + name + ".png", fn())


# The stage's file: the default layout, with the camera held in where the
# default would show the opponent past the left edge on the player's turn.
STAGE_FILE = {"directory": "", "defaultZoom": 0.9, "isPixelStage": False, "stageUI": "normal",
              "daruverod": [770, 100], "partner": [400, 130], "opponent": [100, 100], "hide_partner": False,
              "camera_daruverod": [-128, 26], "camera_opponent": [0, 82], "camera_partner": [0, 0],
              "camera_speed": 1}


def make_stage_file(out):
    out.json("assets/shared/stages/stage.json", STAGE_FILE)


def make_spotlight(out):
    out.png(IMG + "spotlight.png", spotlight())
    out.png(IMG + "smoke.png", smoke())


JOBS = [("stage", make_stage), ("stage-file", make_stage_file), ("spotlight", make_spotlight)]
