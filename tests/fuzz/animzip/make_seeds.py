#!/usr/bin/env python3
"""Writes small zipped animation exports: the document stored, a sprite map
deflated, and one archive whose entries carry their sizes after the data."""
import io, os, sys, zipfile
out = sys.argv[1]
doc = '{"AN":{"N":"z","SN":"m","TL":{"L":[{"LN":"a","FR":[{"I":0,"DU":1,"E":[{"ASI":{"N":"a"}}]}]}]}},"MD":{"FRT":24}}'
spritemap = '{"ATLAS":{"SPRITES":[{"SPRITE":{"name":"a","x":0,"y":0,"w":1,"h":1}}]},"meta":{"image":"spritemap1.png"}}'
def archive(name, streamed=False):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as z:
        for entry, text, method in (("x/Animation.json", doc, zipfile.ZIP_STORED),
                                    ("x/spritemap1.json", spritemap, zipfile.ZIP_DEFLATED)):
            if streamed:
                with z.open(zipfile.ZipInfo(entry), "w") as f:
                    f.write(text.encode())
            else:
                z.writestr(zipfile.ZipInfo(entry), text, compress_type=method)
    with open(os.path.join(out, name), "wb") as f:
        f.write(buf.getvalue())
archive("export.zip")
archive("streamed.zip", streamed=True)
