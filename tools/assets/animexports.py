"""Animation exports: symbols nested in symbols, written as an
"Animation.json" with its sprite maps ("spritemap1.json" and the PNG), the
way the atlas sprite reads them.

    images/exports/shapes/          short keys: nested graphics (first frame, loop,
                                    play once, single frame), a turned piece, two and
                                    more layers, a button, every colour effect and filter
    images/exports/shapes_long/     the same with the long key names
    images/exports/shapes.zip       the same zipped: stored, deflated and data-descriptor entries
    images/exports/formats/         one sheet described as Sparrow XML, Starling and Cocos2D
                                    property lists, packer JSON (hash and list), Edge
                                    Animate JSON and sprite sheets in a script file
    images/characters/lampkin/      a character made of parts (body, head, arms, feet)
    images/characters/lampkin_frames the same frames composed into a Sparrow atlas
    characters/lampkin.json         the character file

Image paths are below assets/shared/. Everything is drawn here with cairo;
a model of symbols (parts placed by 2D matrices per key frame) is both
written as the export and, for the Sparrow twin, composed into pictures.
"""
import io
import json
import math
import struct
import zlib

import cairo
from PIL import Image

from atlas import Atlas
from core import INK, canvas, ellipse, fill_stroke, from_pil, png_bytes, rgb, rounded_rect, shade, to_pil

BASE = "assets/shared/images/"
FPS = 24

# ---------------------------------------------------------------- the model


class Piece:
    """One sprite of the sprite map; `turned` stores it a quarter turn clockwise."""

    def __init__(self, name, image, turned=False):
        self.name, self.image, self.turned = name, image, turned


def place(tx=0.0, ty=0.0, angle=0.0, sx=1.0, sy=1.0):
    """A 2D matrix (a, b, c, d, tx, ty): scale, then turn (degrees), then move."""
    r = math.radians(angle)
    cs, sn = math.cos(r), math.sin(r)
    return (round(cs * sx, 6), round(sn * sx, 6), round(-sn * sy, 6), round(cs * sy, 6), round(tx, 3), round(ty, 3))


def concat(m, n):
    """m first, then n."""
    a, b, c, d, tx, ty = m
    na, nb, nc, nd, ntx, nty = n
    return (a * na + b * nc, a * nb + b * nd, c * na + d * nc, c * nb + d * nd, tx * na + ty * nc + ntx,
            tx * nb + ty * nd + nty)


class Part:
    """A placed sprite-map piece."""

    def __init__(self, piece, m):
        self.piece, self.m = piece, m


class Inst:
    """A placed symbol instance."""

    def __init__(self, symbol, m, kind="G", loop="LP", first=0, color=None, filters=None, name=""):
        self.symbol, self.m, self.kind, self.loop, self.first = symbol, m, kind, loop, first
        self.color, self.filters, self.name = color, filters, name


class Key:
    def __init__(self, index, duration, elements, label=None, color=None, filters=None):
        self.index, self.duration, self.elements = index, duration, elements
        self.label, self.color, self.filters = label, color, filters


class Symbol:
    def __init__(self, name, layers):
        self.name, self.layers = name, layers  # layers: [(layer name, [Key])], first drawn on top

    def length(self):
        return max((ks[-1].index + ks[-1].duration for _, ks in self.layers if ks), default=0)


# ---------------------------------------------------------------- writing the export

LONG = {"AN": "ANIMATION", "SD": "SYMBOL_DICTIONARY", "MD": "metadata", "N": "name", "SN": "SYMBOL_name",
        "TL": "TIMELINE", "STI": "StageInstance", "SI": "SYMBOL_Instance", "S": "Symbols", "L": "LAYERS",
        "LN": "Layer_name", "LT": "Layer_type", "FR": "Frames", "I": "index", "DU": "duration",
        "E": "elements", "C": "color", "F": "filters", "ASI": "ATLAS_SPRITE_instance", "IN": "Instance_Name",
        "ST": "symbolType", "FF": "firstFrame", "LP": "loop", "TRP": "transformationPoint", "M3D": "Matrix3D",
        "FRT": "framerate"}
LONG_COLOR = {"M": "mode", "TC": "tintColor", "TM": "tintMultiplier", "AM": "alphaMultiplier",
              "AO": "AlphaOffset", "RM": "RedMultiplier", "RO": "redOffset", "GM": "greenMultiplier",
              "GO": "greenOffset", "BM": "blueMultiplier", "BO": "blueOffset", "BRT": "Brightness"}
LONG_FILTER = {"ACF": "AdjustColorFilter", "GF": "GlowFilter", "BF": "BevelFilter", "BLF": "BlurFilter"}
LONG_SETTING = {"BRT": "brightness", "CT": "contrast", "SAT": "saturation", "H": "hue", "BLX": "blurX",
                "BLY": "blurY", "Q": "quality", "STR": "strength", "KK": "knockout", "DST": "distance",
                "AL": "angle", "HC": "highlightColor", "HA": "highlightAlpha", "SC": "shadowColor",
                "SA": "shadowAlpha", "TP": "type"}
LONG_KIND = {"G": "graphic", "MC": "movieclip", "B": "button"}
LONG_LOOP = {"LP": "loop", "PO": "playonce", "SF": "singleframe"}


class Writer:
    def __init__(self, long):
        self.long = long

    def k(self, key, table=LONG):
        return table.get(key, key) if self.long else key

    def matrix(self, m):
        a, b, c, d, tx, ty = m
        values = [a, b, 0, 0, c, d, 0, 0, 0, 0, 1, 0, tx, ty, 0, 1]
        if not self.long:
            return values
        # the long form: a record of numbered fields, row and column
        return {"m%d%d" % (i // 4, i % 4): v for i, v in enumerate(values)}

    def color(self, c):
        return {self.k(key, LONG_COLOR): value for key, value in c.items()}

    def filters(self, f):
        return {self.k(kind, LONG_FILTER): {self.k(key, LONG_SETTING): v for key, v in s.items()}
                for kind, s in f.items()}

    def element(self, e):
        if isinstance(e, Part):
            return {self.k("ASI"): {self.k("N"): e.piece, self.k("M3D"): self.matrix(e.m)}}
        kind = LONG_KIND[e.kind] if self.long else e.kind
        loop = e.loop
        if self.long:
            rev = loop.endswith("R")
            loop = LONG_LOOP[loop.rstrip("R")] + ("R" if rev else "")
        si = {self.k("SN"): e.symbol, self.k("IN"): e.name, self.k("ST"): kind, self.k("FF"): e.first,
              self.k("LP"): loop, self.k("TRP"): {"x": 0, "y": 0}, self.k("M3D"): self.matrix(e.m)}
        if e.color:
            si[self.k("C")] = self.color(e.color)
        if e.filters:
            si[self.k("F")] = self.filters(e.filters)
        return {self.k("SI"): si}

    def key(self, key):
        out = {self.k("I"): key.index, self.k("DU"): key.duration}
        if key.label:
            out[self.k("N")] = key.label
        if key.color:
            out[self.k("C")] = self.color(key.color)
        if key.filters:
            out[self.k("F")] = self.filters(key.filters)
        out[self.k("E")] = [self.element(e) for e in key.elements]
        return out

    def timeline(self, symbol):
        return {self.k("L"): [{self.k("LN"): name, self.k("FR"): [self.key(k) for k in keys]}
                              for name, keys in symbol.layers]}

    def document(self, name, main, library, trp=(0, 0)):
        stage = Inst(main.name, place(), kind="MC")
        sti = self.element(stage)
        sti[self.k("SI")][self.k("TRP")] = {"x": trp[0], "y": trp[1]}
        return {self.k("AN"): {self.k("N"): name, self.k("SN"): main.name, self.k("TL"): self.timeline(main),
                               self.k("STI"): sti},
                self.k("SD"): {self.k("S"): [{self.k("SN"): s.name, self.k("TL"): self.timeline(s)} for s in library]},
                self.k("MD"): {self.k("FRT"): FPS}}


def pack(pieces, pad=2):
    """(sheet image, sprite entries): shelf packing, tallest first; turned pieces stored turned."""
    stored = [(p, p.image.transpose(Image.Transpose.ROTATE_270) if p.turned else p.image) for p in pieces]
    area = sum((im.size[0] + pad) * (im.size[1] + pad) for _, im in stored)
    width = max(max(im.size[0] for _, im in stored) + pad, int(math.ceil(math.sqrt(area) * 1.15)))
    order = sorted(range(len(stored)), key=lambda i: (-stored[i][1].size[1], i))
    x = y = shelf = 0
    pos = {}
    for i in order:
        w, h = stored[i][1].size
        if x + w > width:
            x, y, shelf = 0, y + shelf + pad, 0
        pos[i] = (x, y)
        x += w + pad
        shelf = max(shelf, h)
    sheet = Image.new("RGBA", (width, y + shelf), (0, 0, 0, 0))
    sprites = []
    for i, (p, im) in enumerate(stored):
        sheet.paste(im, pos[i])
        sprites.append({"SPRITE": {"name": p.name, "x": pos[i][0], "y": pos[i][1], "w": im.size[0], "h": im.size[1],
                                   "rotated": p.turned}})
    return sheet, sprites


def sprite_map(image_name, sheet, sprites):
    return {"ATLAS": {"SPRITES": sprites},
            "meta": {"app": "tools/assets/animexports.py", "version": "1", "image": image_name, "format": "RGBA8888",
                     "size": {"w": sheet.size[0], "h": sheet.size[1]}, "resolution": "1"}}


def dumps(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


def export_files(name, main, library, pieces, long=False, trp=(0, 0)):
    """{file name: bytes} of one export."""
    sheet, sprites = pack(pieces)
    doc = Writer(long).document(name, main, library, trp)
    return {"Animation.json": dumps(doc).encode("utf-8"),
            "spritemap1.json": dumps(sprite_map("spritemap1.png", sheet, sprites)).encode("utf-8"),
            "spritemap1.png": png_bytes(sheet)}


def write_export(out, folder, files):
    for rel, data in files.items():
        out.write(folder + "/" + rel, data)


def zip_bytes(entries):
    """A zip archive of (name, data, how) with how "stored", "deflated" or "descriptor" (sizes after the data)."""
    body = bytearray()
    central = bytearray()
    for name, data, how in entries:
        crc = zlib.crc32(data) & 0xFFFFFFFF
        packed = data
        if how != "stored":
            c = zlib.compressobj(9, zlib.DEFLATED, -15)
            packed = c.compress(data) + c.flush()
        flags = 8 if how == "descriptor" else 0
        method = 0 if how == "stored" else 8
        at = len(body)
        nb = name.encode("utf-8")
        head_crc, head_c, head_u = (0, 0, 0) if flags else (crc, len(packed), len(data))
        # 1 January 2021, noon: a fixed stamp
        body += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, flags, method, 0x6000, 0x5221, head_crc, head_c, head_u,
                            len(nb), 0) + nb + packed
        if flags:
            body += struct.pack("<IIII", 0x08074B50, crc, len(packed), len(data))
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, flags, method, 0x6000, 0x5221, crc,
                               len(packed), len(data), len(nb), 0, 0, 0, 0, 0, at) + nb
    count = len(entries)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, len(central), len(body), 0)
    return bytes(body + central + end)


# ---------------------------------------------------------------- composing frames (the Sparrow twin)


def frame_parts(symbols, symbol, frame, m=place(), depth=0):
    """[(piece name, matrix, tint)] of a symbol at a frame, back to front, as the atlas sprite draws them."""
    out = []
    if depth > 16:
        return out
    for _, keys in reversed(symbol.layers):
        key = next((k for k in keys if k.index <= frame < k.index + k.duration), None)
        if key is None:
            continue
        for e in key.elements:
            em = concat(e.m, m)
            if isinstance(e, Part):
                out.append((e.piece, em, key.color))
                continue
            child = symbols[e.symbol]
            f = frame - key.index if e.kind == "G" and e.loop != "SF" else 0
            f += e.first
            n = child.length()
            f = f % n if e.loop.startswith("LP") else max(0, min(f, n - 1)) if e.loop.startswith("PO") else f
            out += [(p, pm, key.color or e.color) for p, pm, _ in frame_parts(symbols, child, f, em, depth + 1)]
    return out


def compose(pieces, parts, size, shift):
    surf, ctx = canvas(*size)
    images = {p.name: p for p in pieces}
    for name, m, tint in parts:
        p = images[name]
        src = from_pil(p.image)
        ctx.save()
        a, b, c, d, tx, ty = m
        ctx.transform(cairo.Matrix(a, b, c, d, tx + shift[0], ty + shift[1]))
        ctx.set_source_surface(src, 0, 0)
        ctx.paint()
        ctx.restore()
    return surf


# ---------------------------------------------------------------- test shapes


def solid(w, h, color, ring=None):
    surf, ctx = canvas(w, h)
    rounded_rect(ctx, 1, 1, w - 2, h - 2, min(w, h) * 0.2)
    fill_stroke(ctx, rgb(color), ring or INK, 2)
    return to_pil(surf)


def two_tone(w, h, left, right):
    surf, ctx = canvas(w, h)
    ctx.rectangle(0, 0, w / 2, h)
    ctx.set_source_rgba(*rgb(left))
    ctx.fill()
    ctx.rectangle(w / 2, 0, w / 2, h)
    ctx.set_source_rgba(*rgb(right))
    ctx.fill()
    return to_pil(surf)


def shapes_model():
    pieces = [Piece("sq_red", solid(24, 24, 0xE5484D)), Piece("sq_green", solid(24, 24, 0x46A758)),
              Piece("sq_blue", solid(24, 24, 0x3E63DD)), Piece("sq_white", solid(24, 24, 0xF5F5F5)),
              Piece("sq_grey", solid(24, 24, 0x8B8D98)), Piece("dot", solid(12, 12, 0xFFB224)),
              Piece("bar", two_tone(48, 12, 0x3E63DD, 0xFFE629), turned=True),
              Piece("btn_up", solid(48, 24, 0x6E56CF)), Piece("btn_over", solid(48, 24, 0x9E8CFC)),
              Piece("btn_down", solid(48, 24, 0x2F265F))]
    count = Symbol("shapes/count", [("dot", [Key(k, 1, [Part("dot", place(14 * k, 0))]) for k in range(4)])])
    bar = Symbol("shapes/bar", [("bar", [Key(0, 1, [Part("bar", place())])])])
    button = Symbol("shapes/button", [("face", [Key(0, 1, [Part("btn_up", place())]), Key(1, 1, [Part("btn_over", place())]),
                                                Key(2, 1, [Part("btn_down", place())])])])
    glowing = Symbol("shapes/glowing", [("g", [Key(0, 1, [Part("sq_white", place())])])])
    glow = {"GF": {"C": "#FFB224", "A": 1, "BLX": 8, "BLY": 8, "STR": 2, "Q": 1, "IN": 0, "KK": 0}}
    main = Symbol("shapes", [
        ("nested", [Key(0, 8, [Inst("shapes/count", place(10, 10), loop="LP", first=1),
                               Inst("shapes/count", place(10, 30), loop="PO"),
                               Inst("shapes/count", place(10, 50), loop="SF", first=2),
                               Inst("shapes/count", place(10, 70), loop="LPR"),
                               Inst("shapes/bar", place(80, 10, 30)),
                               Inst("shapes/button", place(80, 60), kind="B", name="press")], label="start")]),
        ("effects", [Key(0, 4, [Inst("shapes/glowing", place(10, 110), color={"M": "T", "TC": "#3E63DD", "TM": 0.5}),
                                Part("sq_white", place(44, 110)),
                                Inst("shapes/glowing", place(78, 110), color={"M": "CBRT", "BRT": 0.4}),
                                Inst("shapes/glowing", place(112, 110), color={"M": "CA", "AM": 0.5}),
                                Inst("shapes/glowing", place(146, 110),
                                     color={"M": "AD", "RM": 0.5, "GM": 1, "BM": 0.2, "AM": 1, "RO": 40, "GO": 0,
                                            "BO": 0, "AO": 0})], color={"M": "T", "TC": "#E5484D", "TM": 0.25}),
                     Key(4, 4, [Part("sq_white", place(44, 110))], label="second")]),
        ("filters", [Key(0, 8, [Part("sq_red", place(10, 160)), Part("sq_green", place(60, 160))],
                         filters={"BLF": {"BLX": 4, "BLY": 4, "Q": 1}})]),
        ("bevel", [Key(0, 8, [Part("sq_grey", place(110, 160))],
                       filters={"BF": {"DST": 4, "AL": 45, "HC": "#FFFFFF", "HA": 1, "SC": "#000000", "SA": 1, "BLX": 3,
                                       "BLY": 3, "STR": 1, "Q": 1, "TP": "inner", "KK": 0}})]),
        ("adjust", [Key(0, 8, [Part("sq_red", place(160, 160))],
                        filters={"ACF": {"BRT": 10, "CT": 20, "SAT": -60, "H": 30}})]),
        ("glow", [Key(0, 8, [Inst("shapes/glowing", place(210, 160), kind="MC", filters=glow)])]),
    ])
    return pieces, main, [count, bar, button, glowing]


def make_shapes(out):
    pieces, main, library = shapes_model()
    short = export_files("shapes", main, library, pieces)
    write_export(out, BASE + "exports/shapes", short)
    write_export(out, BASE + "exports/shapes_long", export_files("shapes", main, library, pieces, long=True))
    out.write(BASE + "exports/shapes.zip", zip_bytes([("shapes/Animation.json", short["Animation.json"], "stored"),
                                                      ("shapes/spritemap1.json", short["spritemap1.json"], "deflated"),
                                                      ("shapes/spritemap1.png", short["spritemap1.png"], "descriptor")]))


# ---------------------------------------------------------------- the other atlas formats


def make_formats(out):
    pieces = [Piece("red", solid(20, 20, 0xE5484D)), Piece("green", solid(20, 20, 0x46A758)),
              Piece("bar", two_tone(32, 12, 0x3E63DD, 0xFFE629), turned=True)]
    sheet, sprites = pack(pieces)
    folder = BASE + "exports/formats/"
    out.write(folder + "sheet.png", png_bytes(sheet))
    s = [e["SPRITE"] for e in sprites]
    sub = []
    for e in s:
        w, h = (e["w"], e["h"])
        sub.append('\t<SubTexture name="%s" x="%d" y="%d" width="%d" height="%d"%s/>' % (
            e["name"], e["x"], e["y"], w, h, ' rotated="true"' if e["rotated"] else ""))
    out.write(folder + "sparrow.xml", '<?xml version="1.0" encoding="utf-8"?>\n<TextureAtlas imagePath="sheet.png">\n' +
              "\n".join(sub) + "\n</TextureAtlas>\n")

    def rect_text(e):
        return "{{%d,%d},{%d,%d}}" % (e["x"], e["y"], e["w"], e["h"])

    def own(e):
        return (e["h"], e["w"]) if e["rotated"] else (e["w"], e["h"])

    def plist(keys, meta):
        items = "".join("<key>%s</key><dict>%s</dict>" % (e["name"], keys(e)) for e in s)
        return ('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>frames</key><dict>%s</dict>'
                "<key>metadata</key><dict>%s</dict></dict></plist>\n" % (items, meta))

    def flag(v):
        return "<true/>" if v else "<false/>"

    starling = lambda e: ("<key>frame</key><string>%s</string><key>rotated</key>%s<key>offset</key><string>{0,0}</string>"
                          "<key>sourceSize</key><string>{%d,%d}</string>" % ((rect_text(e), flag(e["rotated"])) + own(e)))
    cocos = lambda e: ("<key>textureRect</key><string>%s</string><key>textureRotated</key>%s<key>spriteOffset</key>"
                       "<string>{0,0}</string><key>spriteSourceSize</key><string>{%d,%d}</string>" % (
                           (rect_text(e), flag(e["rotated"])) + own(e)))
    out.write(folder + "starling.plist", plist(starling, "<key>textureFileName</key><string>sheet.png</string>"))
    out.write(folder + "cocos2.plist", plist(starling, "<key>format</key><integer>2</integer>"
                                                       "<key>textureFileName</key><string>sheet.png</string>"))
    out.write(folder + "cocos.plist", plist(cocos, "<key>format</key><integer>3</integer><key>target</key><dict>"
                                                   "<key>name</key><string>sheet.png</string></dict>"))

    def packer(e):
        w, h = own(e)
        return {"frame": {"x": e["x"], "y": e["y"], "w": w, "h": h}, "rotated": e["rotated"],
                "sourceSize": {"w": w, "h": h}, "spriteSourceSize": {"x": 0, "y": 0, "w": w, "h": h}}

    meta = {"image": "sheet.png", "size": {"w": sheet.size[0], "h": sheet.size[1]}, "scale": "1"}
    out.write(folder + "packer_hash.json", dumps({"frames": {e["name"]: packer(e) for e in s}, "meta": meta}))
    out.write(folder + "packer_list.json", dumps({"frames": [dict(packer(e), filename=e["name"]) for e in s],
                                                  "meta": meta}))
    out.write(folder + "edge.json", dumps({"frames": [dict(packer(e), filename=e["name"]) for e in s], "meta": meta}))
    frames = [[e["x"], e["y"], e["w"], e["h"], 0, 0, 0] for e in s if not e["rotated"]]
    out.write(folder + "easel.js", "// sprite sheets declared for a script library\n"
              "shape_sheet.ss = new createjs.SpriteSheet({images: [\"sheet.png\"], frames: %s});\n" % dumps(frames))


# ---------------------------------------------------------------- the character

SKIN = 0xFFD27A
GLASS = 0xFFF1B8


def lampkin_pieces():
    def body():
        surf, ctx = canvas(110, 130)
        rounded_rect(ctx, 8, 18, 94, 104, 30)
        fill_stroke(ctx, rgb(0xE8A33D), INK, 6)
        rounded_rect(ctx, 24, 34, 62, 70, 20)
        fill_stroke(ctx, rgb(GLASS), shade(rgb(0xE8A33D), 0.7), 4)
        ctx.rectangle(30, 4, 50, 16)
        fill_stroke(ctx, rgb(0x5B4636), INK, 5)
        return to_pil(surf)

    def head(closed):
        surf, ctx = canvas(100, 90)
        ellipse(ctx, 50, 48, 44, 38)
        fill_stroke(ctx, rgb(SKIN), INK, 6)
        for ex in (34, 66):
            if closed:
                ctx.move_to(ex - 7, 44)
                ctx.line_to(ex + 7, 44)
                ctx.set_source_rgba(*INK)
                ctx.set_line_width(4)
                ctx.stroke()
            else:
                ellipse(ctx, ex, 44, 6, 8)
                ctx.set_source_rgba(*INK)
                ctx.fill()
        ctx.arc(50, 58, 12, 0.2, math.pi - 0.2)
        ctx.set_source_rgba(*INK)
        ctx.set_line_width(4)
        ctx.stroke()
        return to_pil(surf)

    def arm():
        surf, ctx = canvas(26, 74)
        rounded_rect(ctx, 3, 3, 20, 68, 10)
        fill_stroke(ctx, rgb(0xC9772B), INK, 5)
        ellipse(ctx, 13, 64, 11, 9)
        fill_stroke(ctx, rgb(SKIN), INK, 4)
        return to_pil(surf)

    def foot():
        surf, ctx = canvas(46, 24)
        rounded_rect(ctx, 3, 3, 40, 18, 9)
        fill_stroke(ctx, rgb(0x5B4636), INK, 5)
        return to_pil(surf)

    def flame():
        surf, ctx = canvas(30, 40)
        ctx.move_to(15, 2)
        ctx.curve_to(30, 20, 26, 38, 15, 38)
        ctx.curve_to(4, 38, 0, 20, 15, 2)
        fill_stroke(ctx, rgb(0xFF8A3D), shade(rgb(0xFF8A3D), 0.6), 3)
        return to_pil(surf)

    return [Piece("lampkin_body", body()), Piece("lampkin_head", head(False)), Piece("lampkin_blink", head(True)),
            Piece("lampkin_arm", arm(), turned=True), Piece("lampkin_foot", foot()), Piece("lampkin_flame", flame())]


DIRECTIONS = {"left": (-70, 10, -12), "down": (20, 40, 0), "up": (-150, -10, 0), "right": (70, 0, 12)}


def lampkin_model():
    pieces = lampkin_pieces()
    head = Symbol("lampkin/head", [("face", [Key(0, 20, [Part("lampkin_head", place())]),
                                             Key(20, 3, [Part("lampkin_blink", place())])])])
    flame = Symbol("lampkin/flame", [("f", [Key(k, 1, [Part("lampkin_flame", place(15, 40 - 2 * (k % 3), 0, 1, 1 + 0.08 * (k % 3)))])
                                           for k in range(6)])])
    arm = Symbol("lampkin/arm", [("a", [Key(0, 1, [Part("lampkin_arm", place(-13, -6))])])])

    def pose(bob, arm_f, arm_b, tilt=0.0, lean=0.0, squash=1.0, head_first=0):
        body_y = 80 + bob
        return [("arm front", [Inst("lampkin/arm", place(92, body_y + 40, arm_f))]),
                ("head", [Inst("lampkin/head", place(5 + lean, body_y - 72 + bob * 0.5, tilt), first=head_first)]),
                ("flame", [Inst("lampkin/flame", place(40 + lean, body_y + 22))]),
                ("body", [Part("lampkin_body", place(0, body_y, 0, 1, squash))]),
                ("arm back", [Inst("lampkin/arm", place(18, body_y + 40, arm_b))]),
                ("feet", [Part("lampkin_foot", place(10, 206)), Part("lampkin_foot", place(56, 206))])]

    def symbol(name, poses, tint=None):
        layers = {}
        for i, p in enumerate(poses):
            for layer, elements in p:
                layers.setdefault(layer, []).append(Key(i, 1, elements, color=tint))
        order = ["arm front", "head", "flame", "body", "arm back", "feet"]
        return Symbol(name, [(n, layers[n]) for n in order])

    idle = [pose(6 * math.sin(2 * math.pi * i / 16), 8 + 4 * math.sin(2 * math.pi * i / 16), -8,
                 squash=1 + 0.03 * math.sin(2 * math.pi * i / 16), head_first=i) for i in range(16)]
    library = [head, flame, arm, symbol("lampkin idle", idle)]
    for d, (a1, a2, tilt) in DIRECTIONS.items():
        sing = [pose(-4 + i, a1 + (6 - i) * 2, a2, tilt=tilt, lean=tilt * 0.5) for i in range(6)]
        library.append(symbol("lampkin sing " + d, sing))
        library.append(symbol("lampkin miss " + d, sing[::2], tint={"M": "T", "TC": "#6E56CF", "TM": 0.45}))
    main = Symbol("lampkin", symbol("lampkin", idle).layers)
    return pieces, main, library


def make_lampkin(out):
    pieces, main, library = lampkin_model()
    files = export_files("lampkin", main, library, pieces, trp=(66, 230))
    write_export(out, BASE + "characters/lampkin", files)
    # The same frames as one Sparrow atlas, composed from the same model.
    symbols = {s.name: s for s in library}
    symbols[main.name] = main
    at = Atlas()
    anims = ["lampkin idle"] + ["lampkin %s %s" % (k, d) for d in DIRECTIONS for k in ("sing", "miss")]
    for name in anims:
        s = symbols[name]
        at.add_anim(name, [compose(pieces, frame_parts(symbols, s, f), (260, 260), (40, 10)) for f in range(s.length())])
    at.save(out, "characters/lampkin_frames")
    entries = [{"anim": "idle", "name": "lampkin idle", "fps": FPS, "loop": False, "indices": [], "offsets": [0, 0]}]
    for d in DIRECTIONS:
        for kind, suffix in (("sing", ""), ("miss", "miss")):
            entries.append({"anim": "sing" + d.upper() + suffix, "name": "lampkin %s %s" % (kind, d), "fps": FPS,
                            "loop": False, "indices": [], "offsets": [0, 0]})
    out.json("assets/shared/characters/lampkin.json",
             {"animations": entries, "no_antialiasing": False, "image": "characters/lampkin", "position": [0, 160],
              "healthicon": "face", "flip_x": False, "healthbar_colors": [232, 163, 61], "camera_position": [60, 0],
              "sing_duration": 4, "scale": 1, "vocals_file": "", "_editor_isPlayer": False})


JOBS = [("shapes", make_shapes), ("formats", make_formats), ("lampkin", make_lampkin)]
