#!/usr/bin/env python3
"""Writes the text-helper seeds: a mode byte, then the text (see text.cpp)."""
import os, sys
out = sys.argv[1]
seeds = {
    "utf8": b"\x00a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xc0\x80\xed\xa0\x80\xf4\x90\x80\x80",
    "url": b"\x01a%20b%C3%A9%zz&amp;&lt;&#65;&#x42;",
    "number": b"\x02 -0x1F 1.5e300 12abc",
    "date": b"\x032024-02-29 13:05:09",
    "time": b"\x0301:02:03",
    "base64": b"\x04aGVsbG8gd29ybGQ",
    "split": b"\x05,a,b,,c, ",
}
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
