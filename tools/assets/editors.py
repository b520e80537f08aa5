"""What the editors show besides the game's own art.

    images/editors/silhouetteDad   the outline of an opponent, where the
    images/editors/silhouetteBF    stage's two singers stand, for the
                                   character editor to line characters up
                                   against (drawn at a quarter opacity)
"""
import numpy as np
from PIL import Image

import characters as ch
from core import to_pil

IMG = "assets/shared/images/"


def silhouette(rig, pose):
    """The figure's first idle frame as one flat dark shape, its edges kept soft."""
    img = np.array(to_pil(rig.render(pose)))
    out = np.zeros_like(img)
    out[..., 0:3] = 24
    out[..., 3] = img[..., 3]
    return Image.fromarray(out, "RGBA")


def make_silhouettes(out):
    _, bf = ch.bravio_anims()
    _, dad = ch.morrow_anims()
    out.png(IMG + "editors/silhouetteBF.png", silhouette(ch.Bravio(), bf["idle"][0]))
    out.png(IMG + "editors/silhouetteDad.png", silhouette(ch.Morrow(), dad["idle"][0]))


JOBS = [("silhouettes", make_silhouettes)]
