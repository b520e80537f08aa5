"""A few seconds of video for the attract reel and for cutscenes, drawn
frame by frame and encoded with ffmpeg (MPEG-4 part 2 in MP4) with every
time stamp and metadata field left out, so the bytes never change."""
import math
import subprocess

import numpy as np

from core import canvas, rgb, linear, radial, ellipse, text_image, paste_center, DISPLAY
from menus import lantern

W, H, FPS = 640, 360, 24


def frames(seconds, kind):
    n = int(seconds * FPS)
    for i in range(n):
        t = i / FPS
        surf, ctx = canvas(W, H)
        ctx.set_source(linear(ctx, 0, 0, 0, H, [(0, rgb(0x0E0B24)), (1, rgb(0x6B3A6E))]))
        ctx.paint()
        for k in range(7):
            x = (k * 110 + t * 40 * (1 + k % 3)) % (W + 120) - 60
            y = 70 + 30 * math.sin(t * 1.5 + k)
            lantern(ctx, x, y, 0.45, col=rgb([0xFFB347, 0xFF7A59, 0xE85D8A][k % 3]), glow=0.6)
        fade = min(1.0, t / 0.8, (seconds - t) / 0.8)
        if kind == "attract":
            title = text_image("GLOOMTALE", DISPLAY, 110, (140, 245, 230), (60, 150, 220), width=8)
            paste_center(ctx, title, W / 2, H / 2 + 40 + 6 * math.sin(t * 3))
        else:
            ctx.set_source(radial(ctx, W / 2, H / 2 + 60, 10, 200, [(0, (1, 0.85, 0.5, 0.5)), (1, (1, 0.85, 0.5, 0))]))
            ctx.paint()
            paste_center(ctx, text_image("THE LAMPS ARE LIT", DISPLAY, 64, (255, 236, 170), (255, 160, 80), width=6),
                         W / 2, H / 2 + 80)
        ctx.set_source_rgba(0, 0, 0, 1 - max(0.0, fade))
        ctx.paint()
        surf.flush()
        a = np.frombuffer(surf.get_data(), np.uint8).reshape(H, surf.get_stride())[:, :W * 4].reshape(H, W, 4)
        yield a[..., [2, 1, 0]].tobytes()


def encode(out, rel, seconds, kind):
    path = out.path(rel)
    cmd = ["ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "%dx%d" % (W, H), "-r",
           str(FPS), "-i", "-", "-c:v", "mpeg4", "-q:v", "4", "-pix_fmt", "yuv420p", "-threads", "1", "-bitexact",
           "-fflags", "+bitexact", "-flags:v", "+bitexact", "-map_metadata", "-1", "-movflags", "+faststart", path]
    p = subprocess.Popen(cmd, stdin=subprocess.PIPE)
    for f in frames(seconds, kind):
        p.stdin.write(f)
    p.stdin.close()
    if p.wait() != 0:
        raise RuntimeError("ffmpeg failed for " + rel)


def make_attract(out):
    encode(out, "assets/videos/attractReel.mp4", 6.0, "attract")


def make_cutscene(out):
    encode(out, "assets/videos/lampsLit.mp4", 4.0, "cutscene")


JOBS = [("attractReel", make_attract), ("lampsLit", make_cutscene)]
