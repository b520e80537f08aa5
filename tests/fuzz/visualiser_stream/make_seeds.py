#!/usr/bin/env python3
"""Writes WAVE seeds beside the OGG ones: a stereo ramp of a few windows'
length (so reads move the window on and seek), and the same cut short."""
import os, struct, sys
out = sys.argv[1]
frames = b"".join(struct.pack("<hh", (i * 7) % 65536 - 32768, 32767 - (i * 7) % 65536) for i in range(150000))
fmt = struct.pack("<HHIIHH", 1, 2, 22050, 22050 * 4, 4, 16)
def wave(data, declared):
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", declared) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body
with open(os.path.join(out, "long_ramp.wav"), "wb") as f:
    f.write(wave(frames, len(frames)))
with open(os.path.join(out, "cut_ramp.wav"), "wb") as f:
    f.write(wave(frames[: len(frames) // 3], len(frames)))
