"""Texture atlases: frames are trimmed, identical frames shared, packed into
one sheet and described in the Sparrow XML layout (name, x, y, width,
height, and frameX/frameY/frameWidth/frameHeight for the trimmed border).

Frame names are the animation prefix followed by a four-digit index, so
"idle" gives "idle0000", "idle0001", ...
"""
from xml.sax.saxutils import quoteattr

import numpy as np
from PIL import Image

from core import to_pil
import cairo

PAD = 2  # transparent pixels between packed frames
MARGIN = 3  # world pixels kept around a trimmed frame that is resampled


class Atlas:
    def __init__(self, stored=1.0):
        """`stored` below 1: frames are added at world size and stored at that
        fraction of it. Each is trimmed (with a margin for the resampling's
        fall-off) and shared before it is resampled, so frames that differ
        only by where they sit stay one picture; offsets are rounded to the
        stored pixel."""
        self.frames = []  # (name, PIL image)
        self.stored = stored

    def add(self, name, image):
        if isinstance(image, cairo.ImageSurface):
            image = to_pil(image)
        self.frames.append((name, image))

    def add_anim(self, prefix, images):
        for i, im in enumerate(images):
            self.add("%s%04d" % (prefix, i), im)

    def build(self, max_width=4096):
        """(sheet image, list of regions) with regions as dicts."""
        unique = {}  # bytes -> index into items
        items = []  # (trimmed image, key)
        regions = []
        for name, im in self.frames:
            alpha = np.asarray(im)[..., 3]
            ys, xs = np.nonzero(alpha)
            if len(xs) == 0:
                box = (0, 0, 1, 1)
            else:
                box = (int(xs.min()), int(ys.min()), int(xs.max()) + 1, int(ys.max()) + 1)
            fw, fh = im.size
            if self.stored < 1:
                box = (max(0, box[0] - MARGIN), max(0, box[1] - MARGIN), min(fw, box[2] + MARGIN),
                       min(fh, box[3] + MARGIN))
            crop = im.crop(box)
            key = (crop.size, crop.tobytes())
            if key not in unique:
                unique[key] = len(items)
                items.append(crop)
            if self.stored < 1:
                f = self.stored
                box, fw, fh = [round(v * f) for v in box], max(1, round(fw * f)), max(1, round(fh * f))
            regions.append({"name": name, "item": unique[key], "fx": -box[0], "fy": -box[1], "fw": fw, "fh": fh})
        if self.stored < 1:
            f = self.stored
            items = [c.resize((max(1, round(c.size[0] * f)), max(1, round(c.size[1] * f))), Image.LANCZOS)
                     for c in items]
        # Shelf packing, tallest first; the width aims at a square sheet.
        area = sum((c.size[0] + PAD) * (c.size[1] + PAD) for c in items)
        widest = max(c.size[0] for c in items) + PAD
        width = max(widest, min(max_width, int(np.ceil(np.sqrt(area) * 1.1))))
        order = sorted(range(len(items)), key=lambda i: (-items[i].size[1], -items[i].size[0], i))
        pos = [None] * len(items)
        x = y = shelf = 0
        for i in order:
            w, h = items[i].size
            if x + w > width:
                x = 0
                y += shelf + PAD
                shelf = 0
            pos[i] = (x, y)
            x += w + PAD
            shelf = max(shelf, h)
        height = y + shelf
        sheet = Image.new("RGBA", (width, max(1, height)), (0, 0, 0, 0))
        for i, c in enumerate(items):
            sheet.paste(c, pos[i])
        out = []
        for r in regions:
            c = items[r["item"]]
            px, py = pos[r["item"]]
            out.append(dict(name=r["name"], x=px, y=py, width=c.size[0], height=c.size[1], frameX=r["fx"],
                            frameY=r["fy"], frameWidth=r["fw"], frameHeight=r["fh"]))
        return sheet, out

    def save(self, out, key):
        """Writes images/<key>.png and .xml below out (an Out)."""
        self.write(out, "assets/shared/images/" + key)

    def write(self, out, base):
        sheet, regions = self.build()
        name = base.rsplit("/", 1)[-1] + ".png"
        lines = ['<?xml version="1.0" encoding="utf-8"?>', "<TextureAtlas imagePath=%s>" % quoteattr(name)]
        for r in regions:
            lines.append("\t<SubTexture name=%s x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" frameX=\"%d\" "
                         "frameY=\"%d\" frameWidth=\"%d\" frameHeight=\"%d\"/>" % (
                             quoteattr(r["name"]), r["x"], r["y"], r["width"], r["height"], r["frameX"],
                             r["frameY"], r["frameWidth"], r["frameHeight"]))
        lines.append("</TextureAtlas>")
        out.png(base + ".png", sheet)
        out.write(base + ".xml", "\n".join(lines) + "\n")
        return sheet, regions
