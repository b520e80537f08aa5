"""The demo mod "Lantern Lab" in mods/lanternlab/: a working example for
modders. Its pack file and animated icon, its credits, an achievement of
its own, a one-song week, and beside the song a Lua script and a TideScript
script that visibly change the play: a sign sprite that swings on a tween,
sparks that pop on the beat, and notes recoloured as they spawn."""
import math

import audio
import music
from atlas import Atlas
from core import INK, DISPLAY, canvas, rgb, radial, rounded_rect, fill_stroke, text_image, paste_center, ellipse
from menus import lantern, medal

MOD = "mods/lanternlab/"

SONG = dict(title="Spark Test", folder="spark-test", bpm=118, root=62, scale="dorian", seed=77,
            progression=[0, 4, 5, 3], plan=["intro", "dad", "bf", "dad", "bf", "dad", "dad", "bf", "bf", "both", "dad",
                                             "bf", "both", "outro"],
            levels=[2] * 14, octave={"dad": 0, "bf": 1}, voice={"dad": music.OOHS, "bf": music.OOHS},
            instruments={"bells": music.VIBES, "comp": music.SQUARE, "bass": music.SYN_BASS1},
            speed={"easy": 1.8, "normal": 2.2, "hard": 2.6}, opponent="morrow", stage="lanternrow", tail=2.0)

PACK = {"name": "Lantern Lab", "description": "An example mod: a song with a Lua script and a TideScript script "
        "that add a sprite, tween it and recolour the notes. Copy it to start your own.",
        "color": [255, 179, 71], "iconFramerate": 8, "restart": False, "runsGlobally": False}

CREDITS = """Lantern Lab
Lantern Lab::lead::The example mod of the game's own tools::https://example.org/lantern-lab::FFB347
"""

ACHIEVEMENTS = """[
\t{
\t\t"save": "lab_spark",
\t\t"name": "Spark of Genius",
\t\t"description": "Finish Spark Test from the Lantern Lab mod.",
\t\t"hidden": false
\t}
]
"""

WEEK = {"songs": [["Spark Test", "morrow", [255, 179, 71]]], "weekCharacters": ["morrow", "bf", "gf"],
        "weekBackground": "lanternrow", "weekBefore": "", "storyName": "Lantern Lab", "weekName": "Lantern Lab",
        "freeplayColor": [255, 179, 71], "startUnlocked": True, "hiddenUntilUnlocked": False, "hideStoryMode": False,
        "hideFreeplay": False, "difficulties": ""}

LUA = """-- Lantern Lab: what a song script can do.
-- A sign sprite swings on a looping tween, sparks pop on every beat, and
-- each note is tinted gold on the player's side as it spawns.

local swingLeft = true

function onCreate()
\tmakeLuaSprite('labSign', 'labSign', 540, 80)
\tsetScrollFactor('labSign', 0.9, 0.9)
\taddLuaSprite('labSign', false)
\tsetProperty('labSign.angle', -6)
\tdoTweenAngle('labSwing', 'labSign', 6, 0.9, 'sineInOut')

\tmakeAnimatedLuaSprite('labSpark', 'labSpark', 590, 30)
\taddAnimationByPrefix('labSpark', 'pop', 'spark pop', 24, false)
\tsetScrollFactor('labSpark', 0.9, 0.9)
\taddLuaSprite('labSpark', true)
end

function onTweenCompleted(tag)
\tif tag == 'labSwing' then
\t\tswingLeft = not swingLeft
\t\tdoTweenAngle('labSwing', 'labSign', swingLeft and 6 or -6, 0.9, 'sineInOut')
\tend
end

function onBeatHit()
\tplayAnim('labSpark', 'pop', true)
end

function onSpawnNote(id, noteData, noteType, isSustainNote, strumTime)
\tif getPropertyFromGroup('notes', id, 'mustPress') then
\t\tsetPropertyFromGroup('notes', id, 'rgbShader.r', 0xFFFFC04A)
\t\tsetPropertyFromGroup('notes', id, 'rgbShader.b', 0xFF6B3A12)
\tend
end
"""

TIDE = """// Lantern Lab in TideScript: the same ideas with the game's classes.
// A lantern floats up and down on a tween, and the opponent's notes turn
// a cold blue as they spawn.

var floater;

function onCreatePost() {
\tfloater = new PxSprite(120, 120);
\tfloater.loadGraphic(Paths.image("labLantern"));
\tfloater.scrollFactor.set(0.85, 0.85);
\taddBehindDad(floater);
\tPxTween.tween(floater, {y: 60}, 1.2, {ease: PxEase.sineInOut, type: PxTween.PINGPONG});
}

function onSpawnNote(note) {
\tif (!note.mustPress) {
\t\tnote.rgbShader.r = 0xFF6FD3FF;
\t\tnote.rgbShader.b = 0xFF10305A;
\t}
}
"""


def sign():
    surf, ctx = canvas(260, 150)
    ctx.move_to(60, 0)
    ctx.line_to(60, 30)
    ctx.move_to(200, 0)
    ctx.line_to(200, 30)
    ctx.set_source_rgba(*INK)
    ctx.set_line_width(6)
    ctx.stroke()
    rounded_rect(ctx, 10, 28, 240, 110, 18)
    fill_stroke(ctx, rgb(0x3A2F52), INK, 7)
    paste_center(ctx, text_image("LAB", DISPLAY, 84, (255, 236, 170), (255, 160, 80), width=7), 130, 84)
    return surf


def sparks():
    frames = []
    for i in range(8):
        t = i / 7
        surf, ctx = canvas(160, 160)
        ctx.translate(80, 80)
        for k in range(8):
            a = k * math.pi / 4
            r = 14 + 60 * t
            ellipse(ctx, math.cos(a) * r, math.sin(a) * r, 7 * (1 - t) + 1, 7 * (1 - t) + 1)
            ctx.set_source_rgba(1, 0.85, 0.4, 1 - t)
            ctx.fill()
        frames.append(surf)
    return frames


def make_pack(out):
    out.json(MOD + "pack.json", PACK)
    # the icon: 150 x 150 cells, a lantern flickering over four frames
    sheet, ctx = canvas(600, 150)
    for i in range(4):
        ctx.save()
        ctx.translate(150 * i, 0)
        rounded_rect(ctx, 6, 6, 138, 138, 24)
        ctx.set_source(radial(ctx, 75, 75, 10, 100, [(0, rgb(0x6B3A6E)), (1, rgb(0x1C1640))]))
        ctx.fill_preserve()
        ctx.set_source_rgba(*INK)
        ctx.set_line_width(6)
        ctx.stroke()
        lantern(ctx, 75, 72, 0.8, glow=0.4 + 0.15 * [0, 1, 2, 1][i])
        ctx.restore()
    out.png(MOD + "pack.png", sheet)
    out.write(MOD + "data/credits.txt", CREDITS)
    out.write(MOD + "data/achievements.json", ACHIEVEMENTS)
    out.png(MOD + "images/achievements/lab_spark.png", medal("bolt", 0xFFB347))
    out.json(MOD + "weeks/labweek.json", WEEK)
    out.write(MOD + "weeks/weekList.txt", "labweek\n")
    out.png(MOD + "images/labSign.png", sign())
    lan, ctx = canvas(140, 170)
    lantern(ctx, 70, 80, 0.9, col=rgb(0x6FD3FF), glow=0.6)
    out.png(MOD + "images/labLantern.png", lan)
    at = Atlas()
    at.add_anim("spark pop", sparks())
    at.write(out, MOD + "images/labSpark")
    out.write(MOD + "data/spark-test/script.lua", LUA)
    out.write(MOD + "data/spark-test/script.tide", TIDE)


def make_song(out):
    song = music.Song(SONG)
    secs = song.seconds()
    inst = audio.normalize(audio.render(music.instrumental_midi(song), secs, gain=0.45), 0.85)
    audio.ogg(out, MOD + "songs/spark-test/Inst.ogg", inst)
    for who, fname in (("bf", "Voices-Player.ogg"), ("dad", "Voices-Opponent.ogg")):
        v = music.vocals(song, who, secs)
        audio.ogg(out, MOD + "songs/spark-test/" + fname, v)
    base = MOD + "data/spark-test/"
    for diff, suffix in (("easy", "-easy"), ("normal", ""), ("hard", "-hard")):
        out.json(base + "spark-test" + suffix + ".json", music.chart(song, diff, SONG["speed"][diff], []))


JOBS = [("pack", make_pack), ("song", make_song)]
