"""Title, main menu, story menu and small menu images: the bumping logo, the
press-enter sprite, the portal logo and the watermark, the menu backgrounds
(one coloured, one grey for tinting, one blue), one atlas per main-menu item,
the story menu's week title, week band, difficulties, arrows and lock, the
check box, the volume tray, achievement and credit icons, the image of a
mod without an icon and the loading screen's picture."""
import math
import random

from PIL import Image

from atlas import Atlas
from core import (INK, BOLD, DISPLAY, canvas, rgb, shade, ellipse, fill_stroke, linear, radial, rounded_rect, poly,
                  smooth, text_image, paste_center, to_pil, from_pil)

IMG = "assets/shared/images/"


def lantern(ctx, x, y, s, col=rgb(0xFFB347), glow=0.5):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(s, s)
    ctx.set_source(radial(ctx, 0, 10, 4, 110, [(0, (1, 0.8, 0.4, glow)), (1, (1, 0.8, 0.4, 0))]))
    ctx.paint()
    ellipse(ctx, 0, 10, 40, 50)
    ctx.set_source(radial(ctx, -10, -4, 4, 54, [(0, rgb(0xFFF3C4)), (1, col)]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*INK)
    ctx.set_line_width(7)
    ctx.stroke()
    for k in (-20, 0, 20):
        ctx.move_to(k * 0.7, -38)
        ctx.curve_to(k * 1.7, -10, k * 1.7, 30, k * 0.7, 58)
    ctx.set_source_rgba(*shade(col, 0.6))
    ctx.set_line_width(3)
    ctx.stroke()
    for yy in (-46, 58):
        rounded_rect(ctx, -18, yy, 36, 10, 3)
        fill_stroke(ctx, rgb(0x2B1D3D), INK, 4)
    ctx.restore()


# ---------------------------------------------------------------- title


def logo_frame(bump):
    w, h = 900, 560
    surf, ctx = canvas(w * 0.72, h * 0.72)
    ctx.scale(0.72, 0.72)
    ctx.translate(w / 2, h / 2)
    s = 1 + 0.045 * bump
    ctx.scale(s, s)
    ctx.translate(-w / 2, -h / 2)
    # a shield of night sky behind the words
    smooth(ctx, [(90, 170), (450, 70), (810, 170), (780, 420), (450, 500), (120, 420)], tension=0.4)
    ctx.set_source(linear(ctx, 0, 70, 0, 500, [(0, rgb(0x2C1E55)), (1, rgb(0x5B2E6E))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*INK)
    ctx.set_line_width(12)
    ctx.stroke()
    rng = random.Random(4)
    for _ in range(40):
        ellipse(ctx, rng.uniform(150, 750), rng.uniform(110, 440), 2, 2)
        ctx.set_source_rgba(1, 1, 0.9, rng.uniform(0.4, 0.9))
        ctx.fill()
    lantern(ctx, 450, 70, 0.9, glow=0.5 + 0.3 * bump)
    top = text_image("BRAVIOLAND", DISPLAY, 110, (255, 240, 200), (255, 180, 90), width=10, shadow=6, spacing=4)
    big = text_image("GLOOMTALE", DISPLAY, 190, (140, 245, 230), (60, 150, 220), width=14, shadow=8, spacing=6)
    paste_center(ctx, top, 450, 215)
    paste_center(ctx, big, 450, 345)
    return surf


def make_logo(out):
    at = Atlas()
    frames = [logo_frame(math.exp(-i / 3.0)) for i in range(14)]
    at.add_anim("logo bumpin", frames)
    at.save(out, "logoBumpin")


def enter_frame(text_col, outline, glow):
    surf, ctx = canvas(1000, 130)
    t = text_image("PRESS ENTER TO BEGIN", DISPLAY, 92, text_col, text_col, outline=outline, width=8, spacing=3)
    if glow > 0:
        ctx.set_source(radial(ctx, 500, 65, 40, 480, [(0, (1, 1, 1, 0.5 * glow)), (1, (1, 1, 1, 0))]))
        ctx.paint()
    paste_center(ctx, t, 500, 65)
    return surf


def make_title_enter(out):
    at = Atlas()
    # white lettering: the title screen tints it through its colour cycle
    at.add_anim("ENTER IDLE", [enter_frame((255, 255, 255), (30, 22, 48), 0.0) for _ in range(2)])
    at.add_anim("ENTER PRESSED", [enter_frame((255, 255, 255) if i % 2 == 0 else (255, 230, 120), (30, 22, 48),
                                              1.0 - i / 8) for i in range(8)])
    at.add_anim("ENTER FREEZE", [enter_frame((255, 255, 255), (30, 22, 48), 0.4)])
    at.save(out, "titleEnter")


def make_lumeport(out):
    surf, ctx = canvas(620, 420)
    cx, cy = 310, 170
    for i in range(7, 0, -1):
        r = 22 * i
        ellipse(ctx, cx, cy, r * 1.05, r)
        ctx.set_source_rgba(*[(0.35, 0.9, 0.95), (0.55, 0.5, 1.0)][i % 2], 0.18 + 0.1 * (7 - i) / 7)
        ctx.fill()
    ctx.set_line_width(8)
    for k in range(5):
        a0 = k * 2 * math.pi / 5
        ctx.move_to(cx, cy)
        for j in range(40):
            a = a0 + j * 0.12
            r = j * 3.6
            ctx.line_to(cx + math.cos(a) * r * 1.05, cy + math.sin(a) * r)
        ctx.set_source_rgba(1, 1, 1, 0.85)
        ctx.stroke()
    ellipse(ctx, cx, cy, 150, 142)
    ctx.set_source_rgba(*INK)
    ctx.set_line_width(10)
    ctx.stroke()
    paste_center(ctx, text_image("lumeport", BOLD, 64, (255, 255, 255), (170, 230, 255), width=8), cx, 360)
    out.png(IMG + "lumeport_logo.png", surf)


def make_watermark(out):
    surf, ctx = canvas(760, 300)
    lantern(ctx, 120, 140, 1.2, glow=0.6)
    paste_center(ctx, text_image("GLOOMTALE", DISPLAY, 150, (140, 245, 230), (60, 150, 220), width=10), 440, 150)
    out.png(IMG + "zestra-logo.png", surf)


def make_loading(out):
    """The loading screen's picture, on the screen's own lime backdrop: the
    logo's lantern over a ring of notes and the word LOADING, on transparency."""
    w, h = 1280, 720
    surf, ctx = canvas(w, h)
    cx, cy = 640, 300
    ctx.set_source(radial(ctx, cx, cy, 40, 330, [(0, (0.17, 0.12, 0.33, 0.92)), (0.85, (0.17, 0.12, 0.33, 0.75)),
                                                  (1, (0.17, 0.12, 0.33, 0))]))
    ctx.paint()
    arrows = [rgb(0xC24B99), rgb(0x00FFFF), rgb(0x12FA05), rgb(0xF9393F)]
    for k in range(12):
        a = k * 2 * math.pi / 12 - math.pi / 2
        x, y = cx + math.cos(a) * 245, cy + math.sin(a) * 215
        ellipse(ctx, x, y, 26, 26)
        fill_stroke(ctx, arrows[k % 4], INK, 6)
    lantern(ctx, cx, cy - 10, 2.1, glow=0.7)
    paste_center(ctx, text_image("LOADING", DISPLAY, 150, (255, 240, 200), (255, 160, 80), width=12, shadow=8,
                                 spacing=8), cx, 610)
    out.png(IMG + "funkay.png", surf)


# ---------------------------------------------------------------- backgrounds


def menu_background(kind):
    w, h = 1286, 730
    surf, ctx = canvas(w, h)
    if kind == "grey":
        stops = [(0, rgb(0xF0F0F0)), (1, rgb(0x9A9A9A))]
        glow = (1, 1, 1)
    elif kind == "blue":
        stops = [(0, rgb(0x3C6FD8)), (1, rgb(0x1A2E7A))]
        glow = (0.7, 0.85, 1)
    else:
        stops = [(0, rgb(0xFFB35C)), (0.55, rgb(0xE0607E)), (1, rgb(0x5B2E8E))]
        glow = (1, 0.9, 0.6)
    ctx.set_source(linear(ctx, 0, 0, 0, h, stops))
    ctx.paint()
    rng = random.Random(9)
    # soft lantern lights out of focus
    for _ in range(38):
        x, y, r = rng.uniform(0, w), rng.uniform(0, h), rng.uniform(20, 90)
        ctx.set_source(radial(ctx, x, y, r * 0.2, r, [(0, glow + (0.35,)), (1, glow + (0,))]))
        ctx.paint()
    # a rhythm of diagonal stripes
    ctx.save()
    ctx.rotate(-0.35)
    for i in range(-10, 30):
        ctx.rectangle(i * 120, -400, 40, 2000)
    ctx.set_source_rgba(1, 1, 1, 0.06)
    ctx.fill()
    ctx.restore()
    img = to_pil(surf)
    if kind == "grey":
        img = img.convert("L").convert("RGBA")
    return img


def make_title_background(out):
    import stage
    surf, ctx = canvas(1280, 720)
    sky = stage.sky()
    ctx.set_source_surface(sky, -420, -180)
    ctx.paint()
    roofs = stage.roofs(2, 1600, 420, rgb(0x1D1838), rgb(0xFFC870), 0.16, 120, 300)
    ctx.set_source_surface(roofs, -100, 330)
    ctx.paint()
    ctx.set_source(linear(ctx, 0, 360, 0, 720, [(0, (0.05, 0.03, 0.12, 0)), (1, (0.05, 0.03, 0.12, 0.85))]))
    ctx.paint()
    # moonlit mist along the foot of the town, behind the press-start prompt:
    # the prompt pulses from light cyan to a deep blue at two-thirds opacity,
    # and both ends read on it
    ctx.set_source(linear(ctx, 0, 560, 0, 720, [(0, (0.80, 0.75, 0.92, 0)), (0.3, (0.80, 0.75, 0.92, 0.62)),
                                                (1, (0.84, 0.79, 0.94, 0.78))]))
    ctx.rectangle(0, 560, 1280, 160)
    ctx.fill()
    for i in range(9):
        lantern(ctx, 60 + i * 150, 40 + 18 * math.sin(i * 1.3), 0.42, col=rgb([0xFFB347, 0xFF7A59, 0xE85D8A][i % 3]))
    out.png(IMG + "titleBG.png", surf)


def make_backgrounds(out):
    out.png(IMG + "menuBG.png", menu_background("warm"))
    out.png(IMG + "menuDesat.png", menu_background("grey"))
    out.png(IMG + "menuBGBlue.png", menu_background("blue"))


# ---------------------------------------------------------------- main menu

MENU_ITEMS = [("story_mode", "STORY MODE"), ("freeplay", "FREEPLAY"), ("mods", "MODS"), ("awards", "AWARDS"),
              ("credits", "CREDITS"), ("donate", "DONATE"), ("options", "OPTIONS")]


def menu_item_frames(label, selected):
    """Three wobbling frames of a menu entry; the selected one glows white."""
    from PIL import ImageFilter
    frames = []
    for i in range(3):
        wob = [0, 1.5, -1][i]
        if selected:
            t = text_image(label, DISPLAY, 128, (255, 255, 255), (255, 226, 150), outline=(40, 20, 60), width=12,
                           spacing=4)
        else:
            t = text_image(label, DISPLAY, 120, (255, 214, 110), (255, 130, 80), outline=(40, 20, 60), width=12,
                           shadow=8, spacing=4)
        img = Image.new("RGBA", (t.width + 80, t.height + 80), (0, 0, 0, 0))
        if selected:
            glow = Image.new("RGBA", img.size, (255, 250, 220, 0))
            a = Image.new("L", img.size, 0)
            a.paste(t.getchannel("A"), (40, 40))
            glow.putalpha(a.filter(ImageFilter.GaussianBlur(18)).point(lambda v: int(v * 0.85)))
            img.alpha_composite(glow)
        img.alpha_composite(t, (40, 40))
        frames.append(img.rotate(wob, resample=Image.BICUBIC))
    return frames


def make_menu_items(out):
    for key, label in MENU_ITEMS:
        at = Atlas()
        at.add_anim(key + " basic", menu_item_frames(label, False))
        at.add_anim(key + " white", menu_item_frames(label, True))
        at.save(out, "mainmenu/menu_" + key)


# ---------------------------------------------------------------- story menu


FIRST_WEEK_TITLE = "LANTERN ROW"


def week_title(text, top=(255, 236, 170), bottom=(255, 160, 80)):
    """A week's title in the story menu. The difficulty selector stands just
    right of the first week's centred title, so every title is at most that
    wide (smaller lettering where the name is longer): wider, the selector's
    left arrow would cover its end. The first week's, at 72, is narrow enough
    that the selector, 430 pixels wide, stays on the 1280-pixel screen."""
    def draw(name, at):
        return text_image(name, DISPLAY, at, top, bottom, width=8, shadow=5, spacing=3)
    size = 72
    widest = draw(FIRST_WEEK_TITLE, size).width
    img = draw(text, size)
    while img.width > widest and size > 24:
        size -= 2
        img = draw(text, size)
    return img


def stage_band():
    """The background a new week starts with ("stage"): the boards of an
    empty show stage with a spotlight's pool, between two curtains under a
    valance, on the band's 1280 x 386; the week's yellow band shows through
    above the boards."""
    w, h = 1280, 386
    surf, ctx = canvas(w, h)
    # the boards
    floor = h - 80
    ctx.rectangle(0, floor, w, h - floor)
    ctx.set_source(linear(ctx, 0, floor, 0, h, [(0, rgb(0x5A3A2A)), (1, rgb(0x2E1C16))]))
    ctx.fill()
    for i in range(1, 4):
        y = floor + i * 20
        ctx.move_to(0, y)
        ctx.line_to(w, y)
    ctx.set_source_rgba(*shade(rgb(0x5A3A2A), 0.6))
    ctx.set_line_width(2)
    ctx.stroke()
    # the spotlight's pool on the boards
    ellipse(ctx, w / 2, floor + 40, 300, 30)
    ctx.set_source(radial(ctx, w / 2, floor + 40, 10, 300, [(0, (1, 0.95, 0.75, 0.45)), (1, (1, 0.95, 0.75, 0))]))
    ctx.fill()
    # the curtains, folded, and the valance across the top
    for side in (0, 1):
        x0 = 0 if side == 0 else w - 138
        for k in range(3):
            x = x0 + k * 46
            ctx.rectangle(x, 0, 46, h)
            ctx.set_source(linear(ctx, x, 0, x + 46, 0, [(0, rgb(0x6E1026)), (0.5, rgb(0xB02440)),
                                                          (1, rgb(0x5A0C1E))]))
            ctx.fill()
    for k in range(16):
        ellipse(ctx, k * 80 + 40, 18, 48, 34)
        ctx.set_source(linear(ctx, 0, 0, 0, 52, [(0, rgb(0xB02440)), (1, rgb(0x6E1026))]))
        ctx.fill()
    ctx.rectangle(0, 0, w, 16)
    ctx.set_source_rgba(*rgb(0xE8B84A))
    ctx.fill()
    return surf


def make_story_menu(out):
    out.png(IMG + "storymenu/week1.png", week_title(FIRST_WEEK_TITLE))
    out.png(IMG + "Menu_Tracks.png", text_image("TRACKS", DISPLAY, 64, (230, 87, 119), (200, 60, 100), width=7,
                                                spacing=3))
    for name, cols in (("easy", ((150, 255, 150), (40, 200, 90))), ("normal", ((255, 240, 140), (255, 190, 40))),
                       ("hard", ((255, 150, 150), (230, 40, 70)))):
        out.png(IMG + "menudifficulties/%s.png" % name, text_image(name.upper(), DISPLAY, 100, cols[0], cols[1],
                                                                   width=10, shadow=6, spacing=4))
    # the week's band behind the menu characters (1280 x 386 at y 56)
    w, h = 1280, 386
    surf, ctx = canvas(w, h)
    ctx.set_source(linear(ctx, 0, 0, 0, h, [(0, rgb(0x1C1640)), (1, rgb(0x6B3A6E))]))
    ctx.paint()
    rng = random.Random(21)
    for _ in range(120):
        ellipse(ctx, rng.uniform(0, w), rng.uniform(0, h * 0.6), 1.4, 1.4)
        ctx.set_source_rgba(1, 1, 0.9, rng.uniform(0.3, 0.9))
        ctx.fill()
    for i in range(9):
        x = i * 160 - 20
        bh = rng.uniform(120, 220)
        poly(ctx, [(x, h), (x, h - bh), (x + 80, h - bh - 60), (x + 160, h - bh), (x + 160, h)])
        ctx.set_source_rgba(*rgb(0x241B3F))
        ctx.fill()
        for k in range(3):
            if rng.random() < 0.6:
                ctx.rectangle(x + 30 + k * 40, h - bh + 40, 18, 26)
                ctx.set_source_rgba(1, 0.8, 0.45, 0.9)
                ctx.fill()
    for i in range(8):
        lantern(ctx, 80 + i * 160, 60 + 20 * math.sin(i), 0.5, col=rgb([0xFFB347, 0xFF7A59, 0xE85D8A][i % 3]))
    out.png(IMG + "menubackgrounds/menu_lanternrow.png", surf)
    out.png(IMG + "menubackgrounds/menu_stage.png", stage_band())
    # arrows and lock
    at = Atlas()

    def arrow(direction, pressed):
        surf, ctx = canvas(80, 100)
        ctx.translate(40, 50)
        if direction < 0:
            ctx.scale(-1, 1)
        s = 0.85 if pressed else 1.0
        ctx.scale(s, s)
        poly(ctx, [(-22, -36), (26, 0), (-22, 36), (-12, 0)])
        fill_stroke(ctx, rgb(0xFFFFFF) if pressed else rgb(0xFFD35C), INK, 7)
        return surf
    at.add_anim("arrow left", [arrow(-1, False)])
    at.add_anim("arrow push left", [arrow(-1, True)] * 2)
    at.add_anim("arrow right", [arrow(1, False)])
    at.add_anim("arrow push right", [arrow(1, True)] * 2)
    surf, ctx = canvas(80, 96)
    rounded_rect(ctx, 10, 40, 60, 48, 10)
    fill_stroke(ctx, rgb(0xE7B64A), INK, 6)
    ctx.move_to(24, 42)
    ctx.line_to(24, 28)
    ctx.arc(40, 28, 16, math.pi, 0)
    ctx.line_to(56, 42)
    ctx.set_source_rgba(*INK)
    ctx.set_line_width(14)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*rgb(0xB8B3C8))
    ctx.set_line_width(6)
    ctx.stroke()
    ellipse(ctx, 40, 62, 6, 8)
    ctx.set_source_rgba(*INK)
    ctx.fill()
    at.add_anim("lock", [surf])
    at.save(out, "campaign_menu_UI_assets")


# ---------------------------------------------------------------- check box


def make_checkbox(out):
    def box(bx, by, check, w=180, h=170, squash=1.0):
        surf, ctx = canvas(w, h)
        ctx.translate(bx + 55, by + 55)
        ctx.scale(1 / squash, squash)
        rounded_rect(ctx, -48, -48, 96, 96, 18)
        fill_stroke(ctx, rgb(0xFFFFFF), INK, 8)
        if check > 0:
            ctx.move_to(-30, 0)
            ctx.line_to(-30 + 22 * min(1, check * 2), 24 * min(1, check * 2))
            if check > 0.5:
                k = (check - 0.5) * 2
                ctx.line_to(-8 + 56 * k, 24 - 82 * k)
            ctx.set_source_rgba(*INK)
            ctx.set_line_width(22)
            ctx.stroke_preserve()
            ctx.set_source_rgba(*rgb(0x3FD17F))
            ctx.set_line_width(12)
            ctx.stroke()
        return surf
    at = Atlas()
    # frames are placed so that the animation offsets of the check box line the box up
    at.add_anim("checkbox0", [box(0, 2, 0, 112, 114)])
    at.add_anim("checkbox anim0", [box(34, 25, (i + 1) / 6, squash=1 + 0.08 * math.sin(i / 5 * math.pi))
                                   for i in range(6)])
    at.add_anim("checkbox anim reverse", [box(25, 28, 1 - (i + 1) / 6, squash=1 + 0.08 * math.sin(i / 5 * math.pi))
                                          for i in range(6)])
    at.add_anim("checkbox finish", [box(3, 12, 1.0, 160, 140)])
    at.save(out, "checkboxanim")


# ---------------------------------------------------------------- volume tray


def make_soundtray(out):
    w, h = 266, 150
    surf, ctx = canvas(w, h)
    rounded_rect(ctx, 6, 6, w - 12, h - 12, 26)
    ctx.set_source(linear(ctx, 0, 0, 0, h, [(0, rgb(0x2C1E55)), (1, rgb(0x140F2A))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb(0xFFD35C))
    ctx.set_line_width(6)
    ctx.stroke()
    paste_center(ctx, text_image("VOLUME", DISPLAY, 30, (255, 236, 170), (255, 180, 90), width=4), w / 2, h - 24)
    out.png(IMG + "soundtray/volumebox.png", surf)
    # bars: ten rising bars across the panel; bars_<n> draws bar n alone
    for n in range(0, 11):
        surf, ctx = canvas(230, 100)
        for i in range(10):
            if n != 10 and i != n - 1:
                continue
            bh = 18 + i * 7.5
            rounded_rect(ctx, 8 + i * 22, 92 - bh, 16, bh, 4)
            col = rgb(0x7DF0C8) if i < 7 else rgb(0xFFD35C) if i < 9 else rgb(0xFF6B6B)
            fill_stroke(ctx, col if n != 10 else rgb(0xFFFFFF), INK, 3)
        if n >= 1:
            out.png(IMG + "soundtray/bars_%d.png" % n, surf)


# ---------------------------------------------------------------- icons

ACHIEVEMENTS = [("bravioland_play", "moon", 0xFFB35C), ("week1_nomiss", "lantern", 0x7DF0C8),
                ("week2_nomiss", "lantern", 0x8FB8FF), ("week3_nomiss", "lantern", 0xFF8FB8),
                ("week4_nomiss", "lantern", 0xC49BFF), ("week5_nomiss", "lantern", 0xFFE07A),
                ("week6_nomiss", "star", 0xFF6B6B), ("week7_nomiss", "lantern", 0x6BFFB0),
                ("ur_bad", "cross", 0x9A8FB0), ("ur_good", "star", 0xFFD35C), ("roadkill_enthusiast", "skull", 0xD0D0D0),
                ("oversinging", "note", 0x7DF0C8), ("hype", "bolt", 0xFFB347), ("two_keys", "keys", 0x8FB8FF),
                ("toastie", "toast", 0xE8A060), ("debugger", "bug", 0x6BFF8F)]


def symbol(ctx, kind, col):
    c = rgb(col)
    if kind == "lantern":
        lantern(ctx, 0, -6, 0.9, col=c, glow=0.3)
    elif kind == "star":
        pts = [(math.cos(math.pi * k / 5 - math.pi / 2) * (48 if k % 2 == 0 else 20),
                math.sin(math.pi * k / 5 - math.pi / 2) * (48 if k % 2 == 0 else 20)) for k in range(10)]
        poly(ctx, pts)
        fill_stroke(ctx, c, INK, 7)
    elif kind == "moon":
        ellipse(ctx, 0, 0, 44, 44)
        fill_stroke(ctx, c, INK, 7)
        ellipse(ctx, 20, -14, 34, 34)
        fill_stroke(ctx, rgb(0x2C1E55), None)
    elif kind == "cross":
        for a in (0.785, -0.785):
            ctx.save()
            ctx.rotate(a)
            rounded_rect(ctx, -12, -46, 24, 92, 10)
            fill_stroke(ctx, c, INK, 6)
            ctx.restore()
    elif kind == "skull":
        ellipse(ctx, 0, -8, 40, 36)
        fill_stroke(ctx, c, INK, 7)
        rounded_rect(ctx, -22, 16, 44, 26, 8)
        fill_stroke(ctx, c, INK, 7)
        for x in (-15, 15):
            ellipse(ctx, x, -8, 10, 12)
            ctx.set_source_rgba(*INK)
            ctx.fill()
    elif kind == "note":
        ellipse(ctx, -12, 26, 20, 15)
        fill_stroke(ctx, c, INK, 6)
        ctx.rectangle(4, -44, 10, 70)
        fill_stroke(ctx, c, INK, 5)
        poly(ctx, [(14, -44), (40, -30), (40, -14), (14, -26)])
        fill_stroke(ctx, c, INK, 5)
    elif kind == "bolt":
        poly(ctx, [(8, -50), (-26, 6), (-2, 6), (-10, 50), (26, -8), (2, -8)])
        fill_stroke(ctx, c, INK, 6)
    elif kind == "keys":
        for x in (-24, 24):
            rounded_rect(ctx, x - 20, -20, 40, 40, 8)
            fill_stroke(ctx, c, INK, 6)
    elif kind == "toast":
        smooth(ctx, [(-40, 40), (-42, -20), (-30, -44), (0, -48), (30, -44), (42, -20), (40, 40)], tension=0.5)
        fill_stroke(ctx, c, INK, 7)
        rounded_rect(ctx, -28, -26, 56, 58, 10)
        fill_stroke(ctx, shade(c, 1.3), None)
    elif kind == "bug":
        ellipse(ctx, 0, 6, 26, 36)
        fill_stroke(ctx, c, INK, 6)
        for y in (-8, 8, 24):
            ctx.move_to(-26, y)
            ctx.line_to(-44, y - 8)
            ctx.move_to(26, y)
            ctx.line_to(44, y - 8)
        ctx.set_source_rgba(*INK)
        ctx.set_line_width(6)
        ctx.stroke()


def medal(kind, col, locked=False):
    surf, ctx = canvas(150, 150)
    ctx.translate(75, 75)
    ellipse(ctx, 0, 0, 66, 66)
    ctx.set_source(radial(ctx, -20, -20, 4, 90, [(0, rgb(0x4A3A7A)), (1, rgb(0x1C1640))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*(rgb(0x7A7A88) if locked else rgb(col)))
    ctx.set_line_width(8)
    ctx.stroke()
    if locked:
        paste_center(ctx, text_image("?", BOLD, 80, (200, 200, 210), width=6), 0, 0)
    else:
        symbol(ctx, kind, col)
    return surf


def make_icons(out):
    for ach, kind, col in ACHIEVEMENTS:
        out.png(IMG + "achievements/%s.png" % ach, medal(kind, col))
    out.png(IMG + "achievements/lockedachievement.png", medal("", 0, locked=True))
    # a mod without an icon: a folded box with a question mark
    surf, ctx = canvas(150, 150)
    rounded_rect(ctx, 14, 24, 122, 108, 16)
    fill_stroke(ctx, rgb(0x5B4C82), INK, 7)
    poly(ctx, [(14, 50), (75, 20), (136, 50)])
    fill_stroke(ctx, rgb(0x7B6AA8), INK, 6)
    paste_center(ctx, text_image("?", BOLD, 70, (255, 236, 170), (255, 180, 90), width=6), 75, 86)
    out.png(IMG + "unknownMod.png", surf)
    # credits icons
    for name, kind, col in (("missing_icon", "", 0x9A8FB0), ("lead", "star", 0xFFD35C), ("art", "lantern", 0xFF8FB8),
                            ("music", "note", 0x7DF0C8), ("code", "bug", 0x8FB8FF), ("tests", "keys", 0xC49BFF),
                            ("thanks", "moon", 0xFFB35C)):
        out.png(IMG + "credits/%s.png" % name, medal(kind, col, locked=(kind == "")))


def make_mods_buttons(out):
    """Five 54x54 frames in a row: to the top, up, down, settings, on/off."""
    import math
    surf, ctx = canvas(54 * 5, 54)
    white = rgb(0xFFFFFF)

    def arrow(ox, down=False, bar=False):
        flip = (lambda y: 54 - y) if down else (lambda y: y)
        poly(ctx, [(ox + 27, flip(10)), (ox + 46, flip(30)), (ox + 35, flip(30)), (ox + 35, flip(46)),
                   (ox + 19, flip(46)), (ox + 19, flip(30)), (ox + 8, flip(30))])
        fill_stroke(ctx, white, INK, 3)
        if bar:
            rounded_rect(ctx, ox + 8, 3, 38, 6, 2)
            fill_stroke(ctx, white, INK, 2)

    arrow(0, bar=True)
    arrow(54)
    arrow(108, down=True)
    # a cog: eight teeth round a ring
    cx, cy = 162 + 27, 27
    pts = []
    for i in range(16):
        a = math.pi * 2 * i / 16
        r = 22 if i % 2 == 0 else 15
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    poly(ctx, pts)
    fill_stroke(ctx, white, INK, 3)
    ctx.arc(cx, cy, 6, 0, math.pi * 2)
    fill_stroke(ctx, rgb(0x5B4C82), INK, 2)
    # a power sign: an open ring and a bar
    cx = 216 + 27
    ctx.set_line_width(7)
    ctx.set_source_rgba(*white)
    ctx.arc(cx, 29, 16, -math.pi / 2 + 0.7, math.pi * 1.5 - 0.7)
    ctx.stroke()
    rounded_rect(ctx, cx - 3.5, 6, 7, 22, 3)
    ctx.fill()
    out.png(IMG + "modsMenuButtons.png", surf)


# ---------------------------------------------------------------- input mode icon


def make_controller_type(out):
    """Two 82x60 frames side by side: a keyboard, then a gamepad."""
    surf, ctx = canvas(164, 60)
    # keyboard: a slab with three rows of keys and a space bar
    rounded_rect(ctx, 4, 10, 74, 42, 7)
    fill_stroke(ctx, rgb(0x4A4E69), INK, 4)
    for row in range(3):
        for col in range(7 - (row == 2)):
            rounded_rect(ctx, 10 + col * 9 + row * 2.5, 16 + row * 8, 7, 6, 1.5)
            ctx.set_source_rgba(*rgb(0xE8E6F0))
            ctx.fill()
    rounded_rect(ctx, 24, 40, 34, 6, 2)
    ctx.set_source_rgba(*rgb(0xE8E6F0))
    ctx.fill()
    # gamepad: a body with two grips, a cross on the left and four buttons on the right
    ctx.save()
    ctx.translate(82, 0)
    ctx.move_to(14, 16)
    ctx.curve_to(30, 10, 52, 10, 68, 16)
    ctx.curve_to(80, 22, 82, 52, 70, 54)
    ctx.curve_to(62, 56, 58, 44, 50, 42)
    ctx.line_to(32, 42)
    ctx.curve_to(24, 44, 20, 56, 12, 54)
    ctx.curve_to(0, 52, 2, 22, 14, 16)
    ctx.close_path()
    fill_stroke(ctx, rgb(0x4A4E69), INK, 4)
    ctx.set_source_rgba(*rgb(0xE8E6F0))
    ctx.rectangle(16, 26, 14, 5)
    ctx.rectangle(20.5, 21.5, 5, 14)
    ctx.fill()
    for bx, by, col in ((60, 22, 0xFFD35C), (66, 28, 0xFF6B6B), (54, 28, 0x7DB8FF), (60, 34, 0x7DF0C8)):
        ellipse(ctx, bx, by, 3.2, 3.2)
        ctx.set_source_rgba(*rgb(col))
        ctx.fill()
    ctx.restore()
    out.png(IMG + "controllertype.png", surf)


JOBS = [("logo", make_logo), ("title-enter", make_title_enter), ("lumeport", make_lumeport),
        ("watermark", make_watermark), ("title-background", make_title_background), ("backgrounds", make_backgrounds), ("menu-items", make_menu_items),
        ("story-menu", make_story_menu), ("checkbox", make_checkbox), ("soundtray", make_soundtray),
        ("icons", make_icons), ("mods-buttons", make_mods_buttons), ("loading", make_loading), ("controller-type", make_controller_type)]
