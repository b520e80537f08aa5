#!/usr/bin/env python3
"""Writes a short WAVE file (16-bit stereo, a ramp) beside the OGG seeds."""
import os, struct, sys
out = sys.argv[1]
frames = b"".join(struct.pack("<hh", i * 300 - 30000, 30000 - i * 300) for i in range(200))
fmt = struct.pack("<HHIIHH", 1, 2, 22050, 22050 * 4, 4, 16)
body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(frames)) + frames
with open(os.path.join(out, "ramp.wav"), "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", len(body)) + body)
