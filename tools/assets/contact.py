#!/usr/bin/python3
"""Contact sheets of generated atlases: the frames of each animation in a
row, labelled, on a checked background. Colour-mask atlases (notes,
splashes) can be shown painted with the default lane colours.

    tools/assets/contact.py OUT.png ATLAS.xml [ATLAS.xml ...] [--palette] [--width W] [--scale S]
"""
import argparse
import re
import sys
import xml.etree.ElementTree as ET

import numpy as np
from PIL import Image, ImageDraw, ImageFont

PALETTES = {"purple": (0xC24B99, 0xFFFFFF, 0x3C1F56), "blue": (0x00FFFF, 0xFFFFFF, 0x1542B7),
            "green": (0x12FA05, 0xFFFFFF, 0x0A4447), "red": (0xF9393F, 0xFFFFFF, 0x651038)}
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def frames_of(xml_path):
    root = ET.parse(xml_path).getroot()
    sheet = Image.open(xml_path[:-4] + ".png").convert("RGBA")
    anims = {}
    for st in root:
        a = st.attrib
        name = a["name"]
        m = re.match(r"(.*?)(\d{4})$", name)
        prefix = m.group(1) if m else name
        x, y, w, h = (int(a[k]) for k in ("x", "y", "width", "height"))
        fx, fy = -int(a.get("frameX", 0)), -int(a.get("frameY", 0))
        fw, fh = int(a.get("frameWidth", w)), int(a.get("frameHeight", h))
        im = Image.new("RGBA", (fw, fh), (0, 0, 0, 0))
        im.paste(sheet.crop((x, y, x + w, y + h)), (fx, fy))
        anims.setdefault(prefix, []).append(im)
    return anims


def paint(im, lane_colours):
    a = np.asarray(im).astype(np.float32) / 255
    cols = [np.array([(c >> 16) & 255, (c >> 8) & 255, c & 255], np.float32) / 255 for c in lane_colours]
    rgbv = a[..., 0:1] * cols[0] + a[..., 1:2] * cols[1] + a[..., 2:3] * cols[2]
    out = np.concatenate([np.clip(rgbv, 0, 1), a[..., 3:4]], axis=2)
    return Image.fromarray((out * 255).round().astype(np.uint8), "RGBA")


def checker(w, h, dark=False):
    c1, c2 = ((40, 40, 48), (52, 52, 62)) if dark else ((200, 200, 205), (225, 225, 230))
    bg = Image.new("RGB", (w, h), c1)
    d = ImageDraw.Draw(bg)
    for yy in range(0, h, 16):
        for xx in range((yy // 16 % 2) * 16, w, 32):
            d.rectangle([xx, yy, xx + 15, yy + 15], fill=c2)
    return bg


def sheet(paths, palette=False, width=1600, scale=0.5, max_frames=8, dark=True, title=None):
    font = ImageFont.truetype(FONT, 13)
    rows = []
    for p in paths:
        for prefix, frames in frames_of(p).items():
            if palette:
                lane = next((k for k in PALETTES if k in prefix), None)
                if lane is None:
                    for word, k in (("left", "purple"), ("down", "blue"), ("up", "green"), ("right", "red")):
                        if prefix.startswith(word):
                            lane = k
                if lane is not None and not prefix.startswith("arrow"):
                    frames = [paint(f, PALETTES[lane]) for f in frames]
            step = max(1, len(frames) // max_frames + (1 if len(frames) % max_frames else 0))
            shown = frames[::step][:max_frames]
            rows.append((prefix, len(frames), [f.resize((max(1, int(f.width * scale)), max(1, int(f.height * scale))),
                                                        Image.LANCZOS) for f in shown]))
    # lay rows out left to right, wrapping
    placed = []
    x = y = 0
    line_h = 0
    for name, count, ims in rows:
        w = sum(i.width for i in ims) + 4 * len(ims) + 8
        w = max(w, 140)
        h = max(i.height for i in ims) + 22
        if x + w > width:
            x = 0
            y += line_h + 6
            line_h = 0
        placed.append((x, y, name, count, ims))
        x += w + 6
        line_h = max(line_h, h)
    top = 26 if title else 0
    H = y + line_h + top + 4
    out = checker(width, H, dark)
    d = ImageDraw.Draw(out)
    if title:
        d.text((8, 5), title, fill=(255, 230, 150), font=ImageFont.truetype(FONT, 16))
    for x, y, name, count, ims in placed:
        yy = y + top
        d.text((x + 4, yy + 2), "%s (%d)" % (name, count), fill=(255, 255, 255) if dark else (0, 0, 0), font=font)
        xx = x + 4
        for im in ims:
            out.paste(im, (xx, yy + 18), im)
            xx += im.width + 4
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("atlases", nargs="+")
    ap.add_argument("--palette", action="store_true")
    ap.add_argument("--width", type=int, default=1600)
    ap.add_argument("--scale", type=float, default=0.5)
    ap.add_argument("--frames", type=int, default=8)
    ap.add_argument("--title")
    a = ap.parse_args()
    sheet(a.atlases, a.palette, a.width, a.scale, a.frames, title=a.title).save(a.out)


if __name__ == "__main__":
    sys.exit(main())
