#!/usr/bin/env python3
"""Writes a short WAVE file (16-bit stereo, a ramp) beside the OGG seeds, and
a chained OGG stream whose second link stops after its first header page."""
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


beep = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../assets/pixie/sounds/beep.ogg")
if os.path.exists(beep):
    with open(beep, "rb") as f:
        ogg = f.read()
    with open(os.path.join(out, "chain_broken.ogg"), "wb") as f:
        f.write(ogg + first_page(ogg, 12345))
