"""The letter atlases of menu text: every key of the letter table in each of
its styles (bold; uppercase and lowercase for letters; normal for every other
character), three wobbling frames each. "alphabet" is the menus' skin and
"alphabet_playstation" the options pages' skin, with the same frame names.

Each frame is cut tight to its letter and stands on its baseline (the
frame's bottom edge); the menu text lines frames up by that edge."""
import math
import random
import zlib

from PIL import Image, ImageDraw, ImageFont, ImageFilter

from atlas import Atlas

BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
NORMAL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"

ACCENTED = "áéíóúàèìòùâêîôûãëïõüäöåøæñçšžýÿß"
SYMBOLS = "&()[]*+-<>'\"!?.\u275d\u275e_#$%:;@^,\\/|~¡¿{}\u2022"
KEYS = list("abcdefghijklmnopqrstuvwxyz") + list(ACCENTED) + list("0123456789") + list(SYMBOLS)
assert len(KEYS) == 103, len(KEYS)

ANIM = {"'": "apostrophe", '"': "quote", "!": "exclamation", "?": "question", ".": "period", "\u275d": "start quote",
        "\u275e": "end quote", ",": "comma", "\\": "back slash", "/": "forward slash", "¡": "inverted exclamation",
        "¿": "inverted question", "\u2022": "bullet"}


def is_letter(ch):
    c = ord(ch)
    return 65 <= c <= 90 or 97 <= c <= 122 or 192 <= c <= 214 or 216 <= c <= 246 or 248 <= c <= 255


def upper(ch):
    u = ch.upper()
    return {"SS": "\u1e9e"}.get(u, u) if len(u) != 1 else u


SKINS = {
    # fill colours top to bottom, outline, outline width, shadow
    "alphabet": {"bold": ((255, 255, 255), (214, 224, 255), (20, 16, 34), 6),
                 "normal": ((24, 20, 36), (60, 44, 92), (255, 255, 255), 3)},
    "alphabet_playstation": {"bold": ((255, 236, 140), (255, 160, 64), (44, 18, 40), 6),
                             "normal": ((30, 40, 80), (60, 90, 150), (235, 245, 255), 3)},
}


def glyph(text, font, fill_top, fill_bottom, outline, width, wobble, seed):
    """One letter frame: gradient fill, outline, slight wobble; cut tight, its
    bottom on the letter's baseline."""
    ascent, descent = font.getmetrics()
    pad = width + 6
    l, t, r, b = font.getbbox(text)
    W = r - l + 2 * pad
    H = ascent + descent + 2 * pad
    ox, oy = pad - l, pad
    mask = Image.new("L", (W, H), 0)
    ImageDraw.Draw(mask).text((ox, oy), text, font=font, fill=255)
    stroke = Image.new("L", (W, H), 0)
    ImageDraw.Draw(stroke).text((ox, oy), text, font=font, fill=255, stroke_width=width, stroke_fill=255)
    grad = Image.new("RGBA", (W, H))
    gd = ImageDraw.Draw(grad)
    for y in range(H):
        k = min(1.0, max(0.0, (y - oy) / max(1, ascent)))
        gd.line([(0, y), (W, y)], fill=tuple(int(a + (b2 - a) * k) for a, b2 in zip(fill_top, fill_bottom)) + (255,))
    img = Image.new("RGBA", (W, H), outline + (0,))
    img.putalpha(stroke)
    img = Image.composite(grad, img, mask)
    # a wobble: a small turn and shift, different for every frame
    rng = random.Random(seed)
    ang = rng.uniform(-wobble, wobble)
    img = img.rotate(ang, resample=Image.BICUBIC, center=(W / 2, oy + ascent), translate=(rng.uniform(-1, 1), 0))
    baseline = oy + ascent
    return img, baseline


def frames_for(ch, style, skin):
    """Three frames of one character, each cut to its ink with the baseline at
    the bottom edge for letters and digits, and to its ink for the symbols
    (their heights come from the letter table's offsets)."""
    conf = SKINS[skin]["bold" if style == "bold" else "normal"]
    top, bottom, outline, width = conf
    if style == "bold":
        size, text = 54, upper(ch) if is_letter(ch) or ch in "šž" else ch
        font = ImageFont.truetype(BOLD_FONT, size)
    elif style == "uppercase":
        font, text = ImageFont.truetype(NORMAL_FONT, 50), upper(ch)
    elif style == "lowercase":
        # lowercase letters are small capitals: no descenders below the line
        font, text = ImageFont.truetype(NORMAL_FONT, 40), upper(ch)
    else:
        font, text = ImageFont.truetype(NORMAL_FONT, 50), (upper(ch) if ch in "šž" else ch)
    out = []
    for k in range(3):
        img, baseline = glyph(text, font, top, bottom, outline, width, 2.5, zlib.crc32(("%s|%s|%s|%d" % (ch, style, skin, k)).encode()) & 0xFFFF)
        bbox = img.getbbox()
        if bbox is None:
            out.append(img)
            continue
        l, t, r, b = bbox
        letter_like = text.isalnum() or ch in ACCENTED
        bottom_edge = baseline + width + 1 if letter_like else b
        out.append(img.crop((l, t, r, max(t + 1, bottom_edge))))
    return out


def build(skin):
    at = Atlas()
    for ch in KEYS:
        base = ANIM.get(ch, ch)
        styles = ["bold"] + (["uppercase", "lowercase"] if is_letter(ch) else ["normal"])
        for st in styles:
            at.add_anim("%s %s" % (base, st), frames_for(ch, st, skin))
    return at


def make_alphabet(out):
    build("alphabet").save(out, "alphabet")


def make_alphabet_playstation(out):
    build("alphabet_playstation").save(out, "alphabet_playstation")


JOBS = [("alphabet", make_alphabet), ("alphabet_playstation", make_alphabet_playstation)]
