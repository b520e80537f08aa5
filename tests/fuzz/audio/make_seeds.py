#!/usr/bin/env python3
"""Writes a short WAVE file (16-bit stereo, a ramp) beside the OGG seeds, and
a chained OGG stream whose second link stops after its first header page,
and streams whose last page declares far more or far less than they hold."""
import os, struct, sys
out = sys.argv[1]
frames = b"".join(struct.pack("<hh", i * 300 - 30000, 30000 - i * 300) for i in range(200))
fmt = struct.pack("<HHIIHH", 1, 2, 22050, 22050 * 4, 4, 16)
body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(frames)) + frames
with open(os.path.join(out, "ramp.wav"), "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


# Ogg pages carry a CRC of their own bytes (polynomial 0x04c11db7, MSB first).
def crc(data):
    c = 0
    for b in data:
        c ^= b << 24
        for _ in range(8):
            c = ((c << 1) ^ 0x04C11DB7) if c & 0x80000000 else c << 1
            c &= 0xFFFFFFFF
    return c


def first_page(data, serial):
    """The stream's first page, moved to another serial number."""
    n = data[26]
    page = bytearray(data[:27 + n + sum(data[27:27 + n])])
    page[14:18] = struct.pack("<I", serial)
    page[22:26] = b"\0\0\0\0"
    page[22:26] = struct.pack("<I", crc(page))
    return bytes(page)


sounds = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../assets/pixie/sounds/")
beep = sounds + "beep.ogg"
if os.path.exists(beep):
    with open(beep, "rb") as f:
        ogg = f.read()
    with open(os.path.join(out, "chain_broken.ogg"), "wb") as f:
        f.write(ogg + first_page(ogg, 12345))


def ending_at(data, frames):
    """The stream with its last page saying it ends at `frames`."""
    page = bytearray(data)
    at = page.rfind(b"OggS")
    n = page[at + 26]
    end = at + 27 + n + sum(page[at + 27:at + 27 + n])
    page[at + 6:at + 14] = struct.pack("<q", frames)
    page[at + 22:at + 26] = b"\0\0\0\0"
    page[at + 22:at + 26] = struct.pack("<I", crc(page[at:end]))
    return bytes(page)


# Streams whose declared length is far from what they hold: a decoder that
# trusts it reserves room for 2^50 frames, or decodes far past a short one.
# (The logo's sound: its stream spans pages enough for the length to be read
# from the last one.)
if os.path.exists(sounds + "pixie.ogg"):
    with open(sounds + "pixie.ogg", "rb") as f:
        logo = f.read()
    for name, frames in (("claims_more.ogg", 1 << 50), ("claims_less.ogg", 16)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(ending_at(logo, frames))
