#!/usr/bin/env python3
"""Writes small zip archives: stored, deflated, and with sizes after the data."""
import io, os, sys, zipfile
out = sys.argv[1]
def archive(name, method, streamed=False):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", method) as z:
        z.writestr("data/intro.txt", "one--two " * 20)
        z.writestr("empty", "")
    data = buf.getvalue()
    if streamed:  # a data descriptor follows each entry, as stream writers make
        buf = io.BytesIO()
        with zipfile.ZipFile(buf, "w", method) as z:
            with z.open("data/stream.txt", "w", force_zip64=False) as f:
                f.write(b"streamed text " * 10)
        data = buf.getvalue()
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
archive("stored.zip", zipfile.ZIP_STORED)
archive("deflated.zip", zipfile.ZIP_DEFLATED)
archive("streamed.zip", zipfile.ZIP_DEFLATED, streamed=True)
