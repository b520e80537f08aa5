#!/usr/bin/env python3
"""Writes raw DEFLATE streams, each after a 4-byte little-endian declared size."""
import os, struct, sys, zlib
out = sys.argv[1]
for name, text, level in [("text", b"one--two " * 50, 9), ("stored", b"abc" * 10, 0), ("empty", b"", 6)]:
    c = zlib.compressobj(level, zlib.DEFLATED, -15)
    data = c.compress(text) + c.flush()
    with open(os.path.join(out, name), "wb") as f:
        f.write(struct.pack("<I", len(text)) + data)
