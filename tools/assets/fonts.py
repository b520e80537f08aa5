"""The fonts the game registers, copied from Debian's free font packages and
given the family names the program asks for, with each package's licence
(its copyright file) beside them in assets/fonts/.

Each file's name table is rewritten so that the family is the registered
name and the style "Regular"; the outlines are the package's own.
"""
import math
import struct

# The monospaced family in all its weights (Black takes the heaviest weight there is).
LM = "/usr/share/fonts/opentype/league-mono/LeagueMono-"

# file in assets/fonts, family name, source file, licence name
FONTS = [
    ("5by7.ttf", "5by7", "/usr/share/fonts/truetype/misaki/misaki_gothic.ttf", "misaki"),
    ("5by7_b.ttf", "5by7 Bold", "/usr/share/fonts/truetype/misaki/misaki_gothic_2nd.ttf", "misaki"),
    ("DS-DIGI.TTF", "DS-Digital", "/usr/share/fonts/truetype/dseg/DSEG14Classic-Regular.ttf", "dseg"),
    ("DS-DIGIB.TTF", "DS-Digital Bold", "/usr/share/fonts/truetype/dseg/DSEG14Classic-Bold.ttf", "dseg"),
    ("DS-DIGII.TTF", "DS-Digital Italic", "/usr/share/fonts/truetype/dseg/DSEG14Classic-Italic.ttf", "dseg"),
    ("DS-DIGIT.TTF", "DS-Digital Bold Italic", "/usr/share/fonts/truetype/dseg/DSEG14Classic-BoldItalic.ttf",
     "dseg"),
    ("Inconsolata-Black.ttf", "Inconsolata Black", LM + "ExtraBold.otf", "league-mono"),
    ("Inconsolata-Bold.ttf", "Inconsolata Bold", LM + "Bold.otf", "league-mono"),
    ("Inconsolata-ExtraBold.ttf", "Inconsolata ExtraBold", LM + "ExtraBold.otf", "league-mono"),
    ("Inconsolata-ExtraLight.ttf", "Inconsolata ExtraLight", LM + "UltraLight.otf", "league-mono"),
    ("Inconsolata-Medium.ttf", "Inconsolata Medium", LM + "Medium.otf", "league-mono"),
    ("Inconsolata-Regular.ttf", "Inconsolata Regular", LM + "Regular.otf", "league-mono"),
    ("Inconsolata-SemiBold.ttf", "Inconsolata SemiBold", LM + "SemiBold.otf", "league-mono"),
    ("pixel.otf", "Retro Pixel 11 Bold", "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf",
     "dotgothic16"),
    ("Quantico-Bold.ttf", "Quantico-Bold", "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf",
     "liberation"),
    ("Quantico-BoldItalic.ttf", "Quantico-BoldItalic",
     "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-BoldItalic.ttf", "liberation"),
    ("Quantico-Italic.ttf", "Quantico-Italic",
     "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Italic.ttf", "liberation"),
    ("Quantico-Regular.ttf", "Quantico", "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Regular.ttf",
     "liberation"),
    ("arcade.ttf", "Arcade Mono", "/usr/share/fonts/truetype/monoid/Monoid-Bold.ttf", "monoid"),
]

LICENCES = {
    "misaki": "/usr/share/doc/fonts-misaki/copyright",
    "dseg": "/usr/share/doc/fonts-dseg/copyright",
    "league-mono": "/usr/share/doc/fonts-league-mono/copyright",
    "dotgothic16": "/usr/share/doc/fonts-dotgothic16/copyright",
    "liberation": "/usr/share/doc/fonts-liberation/copyright",
    "monoid": "/usr/share/doc/fonts-monoid/copyright",
}

# Debian package of each licence, for the notes file.
PACKAGES = {k: v.split("/")[4] for k, v in LICENCES.items()}


def checksum(b):
    b = b + b"\0" * (-len(b) % 4)
    return sum(struct.unpack(">%dI" % (len(b) // 4), b)) & 0xFFFFFFFF


def rename_font(data, family, subfamily="Regular"):
    """A TrueType or OpenType font's bytes with a new family name.

    The copyright and licence records of the name table stay; the family,
    style, full and PostScript names are replaced (typographic names too).
    """
    version = data[0:4]
    num_tables = struct.unpack(">H", data[4:6])[0]
    tables = {}
    for i in range(num_tables):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag] = bytes(data[offset:offset + length])
    old = tables[b"name"]
    count, string_offset = struct.unpack(">HH", old[2:6])
    kept = []
    for i in range(count):
        pid, eid, lid, nid, length, off = struct.unpack(">HHHHHH", old[6 + 12 * i:18 + 12 * i])
        if nid in (0, 13, 14) and pid == 3:
            kept.append((pid, eid, lid, nid, old[string_offset + off:string_offset + off + length]))
    full = family if subfamily == "Regular" else family + " " + subfamily
    ps = "".join(ch for ch in full if ch.isalnum() or ch == "-")
    names = {1: family, 2: subfamily, 3: full, 4: full, 6: ps, 16: family, 17: subfamily}
    for nid, text in names.items():
        kept.append((3, 1, 0x409, nid, text.encode("utf-16-be")))
        kept.append((1, 0, 0, nid, text.encode("latin-1")))
    kept.sort(key=lambda r: (r[0], r[1], r[2], r[3]))
    strings = b""
    records = b""
    for pid, eid, lid, nid, raw in kept:
        records += struct.pack(">HHHHHH", pid, eid, lid, nid, len(raw), len(strings))
        strings += raw
    tables[b"name"] = struct.pack(">HHH", 0, len(kept), 6 + 12 * len(kept)) + records + strings
    head = bytearray(tables[b"head"])
    head[8:12] = b"\0\0\0\0"
    tables[b"head"] = bytes(head)
    tags = sorted(tables)
    search = 1
    while search * 2 <= len(tags):
        search *= 2
    out = bytearray(version + struct.pack(">HHHH", len(tags), search * 16, int(math.log2(search)),
                                          len(tags) * 16 - search * 16))
    offset = 12 + 16 * len(tags)
    body = bytearray()
    directory = bytearray()
    head_offset = 0
    for tag in tags:
        t = tables[tag]
        if tag == b"head":
            head_offset = offset + len(body)
        directory += struct.pack(">4sIII", tag, checksum(t), offset + len(body), len(t))
        body += t + b"\0" * (-len(t) % 4)
    out += directory + body
    adjust = (0xB1B0AFBA - checksum(bytes(out))) & 0xFFFFFFFF
    out[head_offset + 8:head_offset + 12] = struct.pack(">I", adjust)
    return bytes(out)


def make_fonts(out):
    notes = ["Fonts of the game, from Debian's free font packages; each file carries the family name",
             "the program registers. The licence of each package is its LICENSE-<name>.txt file here.", ""]
    for fname, family, src, lic in FONTS:
        with open(src, "rb") as f:
            out.write("assets/fonts/" + fname, rename_font(f.read(), family))
        notes.append("%-28s %-24s from %s (%s)" % (fname, family, src.rsplit("/", 1)[1], PACKAGES[lic]))
    for lic, path in sorted(LICENCES.items()):
        with open(path, "rb") as f:
            out.write("assets/fonts/LICENSE-%s.txt" % lic, f.read())
    out.write("assets/fonts/FONTS.txt", "\n".join(notes) + "\n")


JOBS = [("fonts", make_fonts)]
