"""The play field's heads-up images: the health and time bar frames, the
count-in words, the judgement pop-ups, the combo label and its digits, and
the pixel stages' versions of the last four under images/pixelUI/ (drawn
at a fraction of their size, which the play field blows up again)."""
from PIL import Image

from core import INK, DISPLAY, BOLD, canvas, pixelate, rgb, rounded_rect, fill_stroke, linear, text_image, to_pil

IMG = "assets/shared/images/"


def bar_frame(w, h):
    """A frame whose inside (3 pixels in from each edge) is left clear for the fills."""
    surf, ctx = canvas(w, h)
    rounded_rect(ctx, 1.5, 1.5, w - 3, h - 3, 4)
    ctx.set_source_rgba(*INK)
    ctx.set_line_width(3)
    ctx.stroke()
    # a faint gloss along the top of the fill area
    ctx.rectangle(6, 4, w - 12, 2)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.fill()
    return surf


def make_bars(out):
    out.png(IMG + "healthBar.png", bar_frame(601, 19))
    out.png(IMG + "timeBar.png", bar_frame(400, 19))


def word(text, top, bottom, size=180):
    img = text_image(text, DISPLAY, size, top, bottom, width=14, shadow=10, spacing=6)
    pad = Image.new("RGBA", (img.width + 40, img.height + 40), (0, 0, 0, 0))
    pad.alpha_composite(img, (20, 20))
    return pad


COUNT_IN = (("ready", "READY?", (140, 245, 230), (60, 150, 220), 180),
            ("set", "SET...", (255, 236, 170), (255, 160, 80), 180),
            ("go", "GO!", (255, 150, 190), (230, 50, 110), 230))
# The pixel count-in's last word has a name of its own.
PIXEL_COUNT_IN = {"ready": "ready", "set": "set", "go": "date"}


def make_countdown(out):
    for name, text, top, bottom, size in COUNT_IN:
        out.png(IMG + name + ".png", word(text, top, bottom, size))


def make_pixel_countdown(out):
    # blown up six times on a pixel stage: the same size as the smooth words
    for name, text, top, bottom, size in COUNT_IN:
        out.png(IMG + "pixelUI/%s-pixel.png" % PIXEL_COUNT_IN[name], pixelate(word(text, top, bottom, size), 6))


def rating_images():
    """The judgements and the combo label, by name."""
    out = {}
    for name, text, cols in (("sick", "SICK!!", ((140, 245, 230), (60, 150, 220))),
                             ("good", "GOOD!", ((150, 255, 150), (40, 200, 90))),
                             ("bad", "BAD", ((255, 220, 130), (230, 150, 40))),
                             ("shit", "SHIT", ((200, 170, 210), (120, 90, 140)))):
        img = text_image(text, DISPLAY, 170, cols[0], cols[1], width=13, shadow=9, spacing=5)
        out[name] = img.rotate(-4, resample=Image.BICUBIC, expand=True)
    out["combo"] = text_image("COMBO", DISPLAY, 120, (255, 255, 255), (200, 210, 255), width=11, shadow=7, spacing=4)
    return out


def digit_images():
    out = []
    for d in range(10):
        img = text_image(str(d), DISPLAY, 170, (255, 255, 255), (190, 200, 240), width=12, shadow=7)
        cell = Image.new("RGBA", (max(img.width, 86) + 8, img.height + 8), (0, 0, 0, 0))
        cell.alpha_composite(img, ((cell.width - img.width) // 2, 4))
        out.append(cell)
    return out


def make_ratings(out):
    for name, img in rating_images().items():
        out.png(IMG + name + ".png", img)
    for d, img in enumerate(digit_images()):
        out.png(IMG + "num%d.png" % d, img)


# The play field shows the smooth judgements at 0.7 and the digits at 0.5 of
# their size, and the pixel ones at 6 x 0.85 and 6: pixels of these sizes
# keep them about as large.
RATING_PIXEL, DIGIT_PIXEL = 7, 12


def make_pixel_ratings(out):
    for name, img in rating_images().items():
        out.png(IMG + "pixelUI/%s-pixel.png" % name, pixelate(img, RATING_PIXEL))
    for d, img in enumerate(digit_images()):
        out.png(IMG + "pixelUI/num%d-pixel.png" % d, pixelate(img, DIGIT_PIXEL))


JOBS = [("bars", make_bars), ("countdown", make_countdown), ("ratings", make_ratings),
        ("pixel-countdown", make_pixel_countdown), ("pixel-ratings", make_pixel_ratings)]
