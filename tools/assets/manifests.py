"""Asset-library manifests in manifest/: for each library the program
preloads, the list of its files (id and path), in the window layer's
manifest format. Written after every other job, since they list the files."""
import json
import os

# library: (folder its ids start with, id prefix)
LIBRARIES = {"songs": "assets/songs", "videos": "assets/videos", "week_assets": None, "default": "assets/shared"}


def write(out):
    for name, folder in sorted(LIBRARIES.items()):
        assets = []
        if folder:
            base = os.path.join(out.root, folder)
            for dirpath, dirs, files in os.walk(base):
                dirs.sort()
                for f in sorted(files):
                    rel = os.path.relpath(os.path.join(dirpath, f), out.root).replace(os.sep, "/")
                    assets.append({"id": rel, "path": rel})
        doc = {"name": name, "rootPath": "..", "assets": assets}
        out.write("manifest/%s.json" % name, json.dumps(doc, indent="\t") + "\n")
