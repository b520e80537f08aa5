"""Songs and menu music, composed here from note data and rendered with
fluidsynth: drums, bass, chords, pads and bells for the instrumentals, and a
sung-like lead (a voice patch with a scoop into each note, vibrato on long
notes and a short consonant at each onset) for the two vocal tracks.

The same note data gives the charts: every chart note is a note the vocals
sing, at the same time, so the player's arrows follow the voices.
"""
import math
import random

import numpy as np

import audio
from audio import Midi, TempoMap, RATE

SCALES = {"minor": [0, 2, 3, 5, 7, 8, 10], "dorian": [0, 2, 3, 5, 7, 9, 10], "major": [0, 2, 4, 5, 7, 9, 11],
          "harmonic": [0, 2, 3, 5, 7, 8, 11]}

# GM programs (0-based)
EPIANO, CELESTA, GLOCK, MUSICBOX, VIBES = 4, 8, 9, 10, 11
ORGAN, ACCORDION, NYLON, CLEAN_GTR, OVERDRIVE = 16, 21, 24, 27, 29
FINGER_BASS, PICK_BASS, SYN_BASS1, SYN_BASS2 = 33, 34, 38, 39
STRINGS, SLOW_STRINGS, CHOIR, OOHS, SYNVOICE = 48, 49, 52, 53, 54
BRASS, SQUARE, SAW, CALLIOPE, WARM_PAD, POLY_PAD, HALO_PAD = 61, 80, 81, 82, 89, 90, 94
KICK, SNARE, CLAP, HAT, OPEN_HAT, CRASH, RIDE, TOM_LO, TOM_HI, SHAKER, TAMB = 36, 38, 39, 42, 46, 49, 51, 45, 50, 70, 54

RHYTHMS = {
    1: [[(0, 1), (1, 1), (2, 1), (3, 1)], [(0, 1.5), (1.5, .5), (2, 2)], [(0, 1), (1, 1), (2, 2)],
        [(0, .5), (.5, .5), (1, 1), (2, 1), (3, 1)], [(0, 2), (2, 1), (3, 1)], [(0, 1), (1.5, .5), (2, 1), (3, 1)]],
    2: [[(0, .5), (.5, .5), (1, .5), (1.5, .5), (2, 1), (3, .5), (3.5, .5)],
        [(0, 1), (1, .5), (1.5, .5), (2, .5), (2.5, .5), (3, 1)],
        [(0, .5), (.5, 1), (1.5, .5), (2, .5), (2.5, .5), (3, 1)], [(0, .75), (.75, .75), (1.5, .5), (2, 2)],
        [(0, .5), (.5, .5), (1, 1), (2, .5), (2.5, .5), (3, .5), (3.5, .5)],
        [(0, 1.5), (1.5, .5), (2, .5), (2.5, .5), (3, 1)]],
    3: [[(0, .25), (.25, .25), (.5, .5), (1, .5), (1.5, .25), (1.75, .25), (2, .5), (2.5, .5), (3, .25), (3.25, .25),
         (3.5, .5)],
        [(0, .5), (.5, .25), (.75, .25), (1, .5), (1.5, .5), (2, .25), (2.25, .25), (2.5, .5), (3, 1)],
        [(0, .25), (.25, .25), (.5, .25), (.75, .25), (1, 1), (2, .25), (2.25, .25), (2.5, .5), (3, .5), (3.5, .5)],
        [(0, .5), (.5, .5), (1, .25), (1.25, .25), (1.5, .5), (2, 1), (3, .25), (3.25, .25), (3.5, .5)]],
}
# Lanes from low to high pitch: down, left, right, up.
LANE_BY_BAND = [1, 0, 3, 2]


def degree_pitch(root, scale, deg):
    s = SCALES[scale]
    return root + 12 * (deg // len(s)) + s[deg % len(s)]


def chord(root, scale, deg, octave=0):
    return [degree_pitch(root, scale, deg + k) + 12 * octave for k in (0, 2, 4)]


class Section:
    def __init__(self, index, kind, beat, level, chords):
        self.index, self.kind, self.beat, self.level, self.chords = index, kind, beat, level, chords
        self.bpm = None  # set when the section starts a new tempo
        self.melody = []  # (beat in section, dur, pitch)
        self.singer = None  # "dad", "bf" or "both"


class Song:
    """One composed piece: sections with chords and melodies, and a tempo map."""

    def __init__(self, d):
        self.d = d
        self.rng = random.Random(d["seed"])
        self.root, self.scale = d["root"], d["scale"]
        prog = d["progression"]
        tempos = [(0.0, d["bpm"])]
        self.sections = []
        beat = 0.0
        for i, kind in enumerate(d["plan"]):
            level = d["levels"][i] if "levels" in d else d.get("level", 1)
            cs = [prog[(2 * i) % len(prog)], prog[(2 * i + 1) % len(prog)]]
            s = Section(i, kind, beat, level, cs)
            if i in d.get("changes", {}):
                s.bpm = d["changes"][i]
                tempos.append((beat, s.bpm))
            self.sections.append(s)
            beat += 4
        self.beats = beat
        self.tempo = TempoMap(tempos)
        self.tempos = tempos
        self._melodies()

    def chord_at(self, s, b):
        return s.chords[0 if b < 2 else 1]

    def _phrase(self, s, base_deg):
        """A melody of one section: rhythm from its level, pitches walking the scale."""
        rhythm = self.rng.choice(RHYTHMS[max(1, min(3, s.level))])
        lo, hi = -2, 9
        deg = base_deg
        notes = []
        for i, (b, dur) in enumerate(rhythm):
            ch = self.chord_at(s, b)
            if b == int(b):
                # strong beats sit on a chord tone near the current pitch
                cands = [ch + k for k in (-7, -5, -3, 0, 2, 4, 7, 9) if lo <= ch + k <= hi]
                deg = min(cands, key=lambda c: (abs(c - deg) + self.rng.random() * 2.5))
            else:
                deg += self.rng.choice([-2, -1, -1, 1, 1, 2])
                deg = max(lo, min(hi, deg))
            notes.append((b, dur, deg))
        return notes

    def _melodies(self):
        d = self.d
        pending = None  # the last opponent phrases, echoed by the player
        echo = []
        base = 2
        for s in self.sections:
            if s.kind in ("intro", "outro", "break"):
                continue
            octave = d["octave"]
            if s.kind == "dad":
                ph = self._phrase(s, base)
                echo.append(ph)
                s.singer = "dad"
                s.melody = [(b, dur, degree_pitch(self.root, self.scale, deg) + 12 * octave["dad"])
                            for b, dur, deg in ph]
                base = ph[-1][2]
            elif s.kind in ("bf", "both"):
                ph = echo.pop(0) if echo else self._phrase(s, base)
                # The answer ends on a different, resolving note.
                ph = list(ph)
                b, dur, deg = ph[-1]
                ph[-1] = (b, dur, self.chord_at(s, b) + (7 if deg < 3 else 0))
                s.singer = "bf" if s.kind == "bf" else "both"
                s.melody = [(b, dur, degree_pitch(self.root, self.scale, deg) + 12 * octave["bf"])
                            for b, dur, deg in ph]
        del pending

    # ------------------------------------------------------------ notes

    def vocal_notes(self, who):
        """(absolute beat, dur, pitch) sung by 'dad' or 'bf'."""
        out = []
        for s in self.sections:
            if s.singer == who or (s.singer == "both"):
                shift = 0
                if s.singer == "both" and who == "dad":
                    shift = self.d["octave"]["dad"] * 12 - self.d["octave"]["bf"] * 12
                for b, dur, p in s.melody:
                    out.append((s.beat + b, dur, p + shift))
        return out

    def seconds(self):
        return self.tempo.seconds(self.beats) + self.d.get("tail", 2.0)


# ---------------------------------------------------------------- charts


def lanes_for(melody):
    """Lane of each note of a section's melody, by its pitch band."""
    if not melody:
        return []
    ps = [p for _, _, p in melody]
    lo, hi = min(ps), max(ps)
    out = []
    prev = None
    for i, p in enumerate(ps):
        band = 0 if hi == lo else min(3, int((p - lo) * 4 / (hi - lo + 1)))
        lane = LANE_BY_BAND[band]
        if hi == lo:
            lane = [0, 1, 2, 3][i % 4]
        # a repeated pitch after a different one steps sideways instead of a jack
        if prev is not None and lane == prev[0] and p != prev[1]:
            lane = (lane + 1) % 4
        out.append(lane)
        prev = (lane, p)
    return out


# Smallest gap in beats between two notes of a section, by difficulty: the
# easier charts keep a subset of the notes the voices sing.
GAPS = {"hard": 0.0, "normal": 0.99, "easy": 1.99}


def chart(song, diff, speed, events):
    sections = []
    for s in song.sections:
        notes = []
        must = s.singer == "bf" or s.singer == "both"
        lanes = lanes_for(s.melody)
        last = -99.0
        for (b, dur, p), lane in zip(s.melody, lanes):
            if b - last < GAPS[diff]:
                continue
            last = b
            t = song.tempo.ms(s.beat + b)
            sus = 0.0
            if dur >= 1:
                sus = song.tempo.ms(s.beat + b + dur - 0.25) - t
            if s.singer == "both":
                notes.append([round(t, 3), lane, round(sus, 3)])
                notes.append([round(t, 3), lane + 4, round(sus, 3)])
            else:
                notes.append([round(t, 3), lane, round(sus, 3)])
        sec = {"sectionNotes": notes, "sectionBeats": 4, "mustHitSection": must if s.singer else
               (sections[-1]["mustHitSection"] if sections else False),
               "gfSection": False, "altAnim": False, "changeBPM": s.bpm is not None,
               "bpm": s.bpm if s.bpm is not None else song.tempo.tempos[0][1]}
        sections.append(sec)
    d = song.d
    return {"song": {"song": d["title"], "notes": sections, "events": events, "bpm": d["bpm"],
                     "needsVoices": True, "speed": speed, "player1": d.get("player", "bf"), "player2": d["opponent"],
                     "gfVersion": d.get("partner", "gf"), "stage": d["stage"], "arrowSkin": "", "splashSkin": ""}}


# ---------------------------------------------------------------- arrangement


def drums(m, song, s, fill):
    L = s.level
    b0 = s.beat
    ch = 9
    if s.kind == "intro":
        for k in range(8):
            m.note(ch, HAT, b0 + k * 0.5, 0.1, 50 + 10 * (k % 2 == 0))
        if s.index == 0:
            m.note(ch, CRASH, b0, 1, 70)
        return
    if s.kind == "outro":
        m.note(ch, CRASH, b0, 2, 100)
        m.note(ch, KICK, b0, 0.5, 110)
        return
    if s.index % 4 == 1 or s.bpm is not None:
        m.note(ch, CRASH, b0, 1.5, 96)
    kicks = {1: [0, 2.5], 2: [0, 1.5, 2, 3.5], 3: [0, 0.75, 1.5, 2, 2.5, 3.25]}[L]
    for k in kicks:
        m.note(ch, KICK, b0 + k, 0.2, 112)
    for k in (1, 3):
        if not (fill and k == 3):
            m.note(ch, SNARE, b0 + k, 0.2, 104)
    step = 0.25 if L >= 3 else 0.5
    for k in np.arange(0, 4, step):
        if L >= 2 and abs(k - 3.5) < 1e-6:
            m.note(ch, OPEN_HAT, b0 + k, 0.3, 70)
        else:
            m.note(ch, HAT, b0 + k, 0.1, 62 + 14 * (abs(k - round(k)) < 1e-6))
    if L >= 2:
        m.note(ch, TAMB, b0 + 1, 0.1, 50)
        m.note(ch, TAMB, b0 + 3, 0.1, 50)
    if fill:
        for i, k in enumerate(np.arange(3, 4, 0.25)):
            m.note(ch, [SNARE, SNARE, TOM_HI, TOM_LO][i], b0 + k, 0.1, 80 + 8 * i)


def bass(m, song, s, ch):
    if s.kind == "outro":
        m.note(ch, degree_pitch(song.root, song.scale, s.chords[0]) - 24, s.beat, 2.5, 100)
        return
    if s.kind == "intro":
        return
    for half in (0, 1):
        root = degree_pitch(song.root, song.scale, s.chords[half]) - 24
        if s.level == 1:
            pat = [(0, 0.9, 0), (1, 0.9, 0)]
        elif s.level == 2:
            pat = [(0, 0.45, 0), (0.5, 0.45, 0), (1, 0.45, 12), (1.5, 0.45, 0)]
        else:
            pat = [(0, 0.2, 0), (0.25, 0.2, 0), (0.5, 0.45, 12), (1, 0.2, 0), (1.25, 0.2, 7), (1.5, 0.45, 12)]
        for b, dur, off in pat:
            m.note(ch, root + off, s.beat + half * 2 + b, dur, 104)


def harmony(m, song, s, comp_ch, pad_ch, bell_ch):
    for half in (0, 1):
        cn = chord(song.root, song.scale, s.chords[half])
        b0 = s.beat + half * 2
        if s.kind == "outro":
            if half == 0:
                for p in cn:
                    m.note(pad_ch, p, b0, 3.5, 80)
                    m.note(comp_ch, p, b0, 3, 90)
            continue
        for p in cn:
            m.note(pad_ch, p, b0, 2, 56)
        if s.kind != "intro":
            if s.level == 1:
                for p in cn:
                    m.note(comp_ch, p + 12, b0, 1.8, 64)
            else:
                for k in (0.5, 1.5) if s.level == 2 else (0, 0.75, 1.5):
                    for p in cn:
                        m.note(comp_ch, p + 12, b0 + k, 0.3, 70)
        # bells: a rising broken chord, the lanterns of the town
        arp = [cn[0] + 24, cn[1] + 24, cn[2] + 24, cn[1] + 24]
        for i, p in enumerate(arp):
            m.note(bell_ch, p, b0 + i * 0.5, 0.4, 46 if s.kind != "intro" else 60)


def instrumental_midi(song):
    d = song.d
    m = Midi(d["bpm"])
    for b, bpm in song.tempos[1:]:
        m.tempo(b, bpm)
    inst = d.get("instruments", {})
    m.program(2, inst.get("bass", SYN_BASS1))
    m.program(3, inst.get("comp", EPIANO))
    m.program(4, inst.get("pad", WARM_PAD))
    m.program(5, inst.get("bells", CELESTA))
    m.cc(2, 7, 110)
    m.cc(3, 7, 88)
    m.cc(4, 7, 70)
    m.cc(5, 7, 80)
    m.cc(4, 10, 40)
    m.cc(5, 10, 88)
    for i, s in enumerate(song.sections):
        nxt = song.sections[i + 1] if i + 1 < len(song.sections) else None
        fill = nxt is not None and (nxt.index % 4 == 1 or nxt.bpm is not None or nxt.kind == "outro")
        drums(m, song, s, fill)
        bass(m, song, s, 2)
        harmony(m, song, s, 3, 4, 5)
    return m


def vocal_midi(song, who):
    d = song.d
    m = Midi(d["bpm"])
    for b, bpm in song.tempos[1:]:
        m.tempo(b, bpm)
    ch = 0
    m.program(ch, d["voice"][who])
    m.cc(ch, 7, 120)
    m.cc(ch, 101, 0)
    m.cc(ch, 100, 0)
    m.cc(ch, 6, 2)  # pitch-bend range: two semitones
    for b, dur, p in song.vocal_notes(who):
        # scoop into the note from below, as a singer does
        m.bend(ch, -0.8, b - 0.001)
        m.bend(ch, -0.3, b + 0.04)
        m.bend(ch, 0.0, b + 0.09)
        m.cc(ch, 1, 0, b)
        if dur >= 1:
            m.cc(ch, 1, 70, b + 0.5)
        off = song.tempo.seconds(b + dur) - breath(song, b, dur)
        m.note(ch, p, b, max(0.05, dur * (off - song.tempo.seconds(b)) /
                             (song.tempo.seconds(b + dur) - song.tempo.seconds(b))), 112)
    return m


def consonants(song, who, n):
    """A short breathy consonant at the start of every sung note."""
    out = np.zeros(n)
    burst_len = int(0.028 * RATE)
    env = np.exp(-np.arange(burst_len) / (0.006 * RATE))
    rng = np.random.RandomState(7 if who == "bf" else 11)
    for i, (b, dur, p) in enumerate(song.vocal_notes(who)):
        t = int(round(song.tempo.seconds(b) * RATE))
        if t + burst_len >= n:
            continue
        nz = rng.uniform(-1, 1, burst_len)
        # alternate brighter ('t') and duller ('d') sounds
        nz = np.diff(np.concatenate([[0], nz])) if i % 2 == 0 else nz
        out[t:t + burst_len] += nz * env * (0.32 if i % 2 == 0 else 0.22)
    return out


def breath(song, b, dur):
    """Seconds of silence a singer leaves at the end of a note."""
    return min(0.09, 0.4 * (song.tempo.seconds(b + dur) - song.tempo.seconds(b)))


def articulate(v, song, who):
    """Shapes the voice into syllables: each note ends with a short breath of
    silence and starts with a quick swell, so every sung note begins exactly
    where its chart note is."""
    n = len(v)
    env = np.ones(n)
    rise, accent = int(0.006 * RATE), int(0.09 * RATE)
    for b, dur, p in song.vocal_notes(who):
        t = int(round(song.tempo.seconds(b) * RATE))
        end = int(round(song.tempo.seconds(b + dur) * RATE))
        g = breath(song, b, dur)
        f0 = max(t, end - int(g * RATE))
        f1 = min(n, end - int(g * 0.4 * RATE))
        if f1 > f0:
            env[f0:f1] = np.minimum(env[f0:f1], np.linspace(1.0, 0.02, f1 - f0))
        if end > f1:
            env[f1:min(n, end)] = np.minimum(env[f1:min(n, end)], 0.02)
        e = min(n, t + rise)
        env[t:e] = np.minimum(env[t:e], np.linspace(0.02, 1.5, e - t))
        # a sung accent: the attack swells a little above the held level
        f = min(n, e + accent)
        env[e:f] = np.minimum(env[e:f], np.linspace(1.5, 1.0, f - e))
    return v * env[:, None]


def render_song(out, d):
    song = Song(d)
    secs = song.seconds()
    folder = "assets/songs/" + d["folder"] + "/"
    inst = audio.render(instrumental_midi(song), secs, gain=0.45)
    inst = audio.normalize(inst, 0.85)
    audio.ogg(out, folder + "Inst.ogg", inst)
    write_voices(out, folder, song, secs)
    return song


def write_voices(out, folder, song, secs):
    """Each singer's track, and both in one plain "Voices" track: what a song
    plays where only one voice track is asked for (the free-play preview)."""
    both = 0
    for who, fname in (("bf", "Voices-Player.ogg"), ("dad", "Voices-Opponent.ogg")):
        v = vocals(song, who, secs)
        audio.ogg(out, folder + fname, v)
        both = both + v
    audio.ogg(out, folder + "Voices.ogg", audio.normalize(both, 0.75))


def vocals(song, who, secs):
    """One singer's track: the voice patch shaped into syllables, with consonants."""
    v = audio.render(vocal_midi(song, who), secs, gain=0.6, reverb=False)
    v = articulate(audio.normalize(v, 0.6), song, who)
    c = consonants(song, who, len(v))
    v = v + np.stack([c, c], axis=1) * 0.9
    return audio.normalize(v, 0.75)


def write_charts(out, song):
    d = song.d
    base = "assets/shared/data/" + d["folder"] + "/"
    events = d.get("events", lambda s: [])(song)
    for diff, suffix in (("easy", "-easy"), ("normal", ""), ("hard", "-hard")):
        out.json(base + d["folder"] + suffix + ".json", chart(song, diff, d["speed"][diff], events))
    if "extra_events" in d:
        out.json(base + "events.json", {"song": {"events": d["extra_events"](song)}})


# ---------------------------------------------------------------- the songs


def ev(song, beat, *triples):
    return [round(song.tempo.ms(beat), 3), [list(t) for t in triples]]


def dusk_events(song):
    e = []
    for s in song.sections:
        if s.singer == "bf" and s.index % 4 == 0:
            e.append(ev(song, s.beat + 3.5, ("Hey!", "BF", "0.6")))
        if s.index % 4 == 1 and s.kind != "intro":
            e.append(ev(song, s.beat, ("Add Camera Zoom", "0.015", "0.03")))
    return e


def wick_events(song):
    e = []
    for s in song.sections:
        if s.index % 8 == 1:
            e.append(ev(song, s.beat, ("Add Camera Zoom", "0.03", "0.05")))
    last = song.sections[-1]
    e.append(ev(song, last.beat, ("Hey!", "", "1")))
    return e


def wick_extra(song):
    mid = song.sections[len(song.sections) // 2]
    return [ev(song, mid.beat, ("Play Animation", "cheer", "gf")),
            ev(song, mid.beat + 2, ("Set GF Speed", "1", ""))]


def last_events(song):
    e = []
    for s in song.sections:
        if s.bpm is not None:
            e.append(ev(song, s.beat, ("Change Scroll Speed", "1.15", "1"), ("Screen Shake", "0.4, 0.012", "0.3, 0.006"),
                        ("Add Camera Zoom", "0.05", "0.06")))
        elif s.index % 4 == 1 and s.kind != "intro":
            e.append(ev(song, s.beat, ("Add Camera Zoom", "0.02", "0.03")))
    last = song.sections[-1]
    e.append(ev(song, last.beat, ("Hey!", "", "1.2")))
    return e


PLAN_A = ["intro", "dad", "dad", "bf", "bf", "dad", "dad", "bf", "bf", "dad", "dad", "bf", "bf", "dad", "bf", "outro"]

SONGS = [
    dict(title="Dusklight", folder="dusklight", bpm=105, root=57, scale="minor", seed=11,
         progression=[0, 5, 2, 6, 0, 3, 4, 4], plan=PLAN_A,
         levels=[1] * 9 + [2] * 7, octave={"dad": 0, "bf": 1}, voice={"dad": OOHS, "bf": OOHS},
         speed={"easy": 1.6, "normal": 2.0, "hard": 2.4}, opponent="morrow", stage="lanternrow",
         events=dusk_events, tail=2.0),
    dict(title="Wick and Wisp", folder="wick-and-wisp", bpm=124, root=55, scale="dorian", seed=23,
         progression=[0, 3, 4, 0, 5, 3, 4, 4],
         plan=["intro", "dad", "dad", "bf", "bf", "dad", "dad", "bf", "bf", "break", "dad", "dad", "bf", "bf", "dad",
               "dad", "bf", "bf", "both", "outro"],
         levels=[2] * 20, octave={"dad": 0, "bf": 1}, voice={"dad": OOHS, "bf": OOHS},
         instruments={"bells": GLOCK, "comp": CLEAN_GTR, "bass": FINGER_BASS},
         speed={"easy": 1.8, "normal": 2.2, "hard": 2.7}, opponent="morrow", stage="lanternrow",
         events=wick_events, extra_events=wick_extra, tail=2.0),
    dict(title="Last Lantern", folder="last-lantern", bpm=140, root=52, scale="harmonic", seed=37,
         progression=[0, 5, 3, 4, 0, 5, 1, 4],
         plan=["intro", "dad", "dad", "bf", "bf", "dad", "dad", "bf", "bf", "break", "dad", "dad", "bf", "bf", "dad",
               "dad", "bf", "bf", "dad", "bf", "both", "outro"],
         levels=[2] * 10 + [3] * 12, changes={10: 165}, octave={"dad": 0, "bf": 1}, voice={"dad": OOHS, "bf": OOHS},
         instruments={"bells": MUSICBOX, "comp": OVERDRIVE, "bass": SYN_BASS2, "pad": POLY_PAD},
         speed={"easy": 2.0, "normal": 2.5, "hard": 3.0}, opponent="morrow", stage="lanternrow",
         events=last_events, tail=2.0),
]


def make_song(out, i):
    song = render_song(out, SONGS[i])
    write_charts(out, song)


def song_0(out):
    make_song(out, 0)


def song_1(out):
    make_song(out, 1)


def song_2(out):
    make_song(out, 2)


# ---------------------------------------------------------------- menu music


def piece(out, rel, d, lead=None, drums_on=True):
    """A looping instrumental: the song machinery with an optional lead line."""
    song = Song(d)
    m = instrumental_midi(song) if drums_on else Midi(d["bpm"])
    if not drums_on:
        m.program(4, d.get("instruments", {}).get("pad", WARM_PAD))
        m.program(5, d.get("instruments", {}).get("bells", MUSICBOX))
        m.program(3, d.get("instruments", {}).get("comp", EPIANO))
        for s in song.sections:
            harmony(m, song, s, 3, 4, 5)
    if lead is not None:
        m.program(6, lead)
        m.cc(6, 7, 100)
        m.cc(6, 91, 60)
        for s in song.sections:
            for b, dur, p in s.melody:
                m.note(6, p + 12, s.beat + b, dur * 0.9, 96)
    x = audio.render(m, song.seconds(), gain=0.45)
    if d.get("loop", True):
        # fold the reverb tail back into the start so the loop is seamless
        n = int(round(song.tempo.seconds(song.beats) * RATE))
        tail = x[n:]
        x = x[:n].copy()
        k = min(len(tail), n)
        x[:k] += tail[:k]
    audio.ogg(out, rel, audio.normalize(x, 0.8))


MENU = dict(bpm=102, root=60, scale="major", seed=5, progression=[0, 4, 5, 3, 0, 4, 3, 4],
            plan=["intro", "dad", "dad", "dad", "dad", "dad", "dad", "dad", "dad", "break", "dad", "dad", "dad",
                  "dad", "dad", "dad"], levels=[1, 1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2],
            octave={"dad": 1, "bf": 1}, instruments={"bells": CELESTA, "comp": EPIANO, "bass": FINGER_BASS}, tail=2.5)


def menu_theme(out):
    piece(out, "assets/shared/music/menuTheme.ogg", MENU, lead=VIBES)


def partners_ringtone(out):
    piece(out, "assets/shared/music/partnersRingtone.ogg",
          dict(bpm=128, root=64, scale="major", seed=8, progression=[0, 5, 3, 4], plan=["dad"] * 8, levels=[3] * 8,
               octave={"dad": 1, "bf": 1}, instruments={"bells": GLOCK, "comp": SQUARE, "bass": SYN_BASS1}, tail=1.5),
          lead=CALLIOPE)


def daybreak(out):
    piece(out, "assets/shared/music/daybreak.ogg",
          dict(bpm=88, root=62, scale="major", seed=3, progression=[0, 3, 5, 4], plan=["dad"] * 8, levels=[1] * 8,
               octave={"dad": 1, "bf": 1}, instruments={"comp": NYLON, "bells": VIBES}, tail=2.5),
          lead=EPIANO, drums_on=False)


def evening_lull(out):
    piece(out, "assets/shared/music/evening-lull.ogg",
          dict(bpm=72, root=57, scale="minor", seed=19, progression=[0, 5, 3, 6], plan=["dad"] * 8, levels=[1] * 8,
               octave={"dad": 1, "bf": 1}, instruments={"comp": EPIANO, "bells": MUSICBOX, "pad": HALO_PAD},
               tail=3.0), lead=MUSICBOX, drums_on=False)


def game_over(out):
    piece(out, "assets/shared/music/gameOver.ogg",
          dict(bpm=90, root=50, scale="minor", seed=41, progression=[0, 5, 3, 4], plan=["dad"] * 4, levels=[1] * 4,
               octave={"dad": 1, "bf": 1}, instruments={"comp": SLOW_STRINGS, "bells": CELESTA, "pad": CHOIR},
               tail=3.0), lead=CELESTA, drums_on=False)


def game_over_end(out):
    m = Midi(120)
    m.program(0, BRASS)
    m.program(1, STRINGS)
    m.program(2, GLOCK)
    for p, b in ((62, 0), (66, 0.25), (69, 0.5)):
        m.note(2, p + 12, b, 0.5, 90)
    for p in (62, 66, 69, 74):
        m.note(0, p, 1, 3, 100)
        m.note(1, p - 12, 1, 3.5, 80)
    m.note(9, CRASH, 1, 2, 100)
    m.note(9, KICK, 1, 0.5, 110)
    x = audio.render(m, 3.2, gain=0.5)
    audio.ogg(out, "assets/shared/music/gameOverEnd.ogg", audio.normalize(x, 0.85))


def offset_song(out):
    # a steady beat at 128 for timing calibration: kick on every beat
    d = dict(bpm=128, root=57, scale="minor", seed=2, progression=[0, 5, 3, 4], plan=["dad"] * 8, levels=[1] * 8,
             octave={"dad": 1, "bf": 1}, tail=1.0)
    song = Song(d)
    m = Midi(128)
    m.program(2, SYN_BASS1)
    m.program(4, WARM_PAD)
    for s in song.sections:
        for k in range(4):
            m.note(9, KICK, s.beat + k, 0.2, 120)
            m.note(9, HAT, s.beat + k + 0.5, 0.1, 70)
        m.note(9, CLAP, s.beat + 1, 0.2, 90)
        m.note(9, CLAP, s.beat + 3, 0.2, 90)
        bass(m, song, s, 2)
        for p in chord(song.root, song.scale, s.chords[0]):
            m.note(4, p, s.beat, 4, 50)
    x = audio.render(m, song.tempo.seconds(song.beats), gain=0.45)
    audio.ogg(out, "assets/shared/music/offsetSong.ogg", audio.normalize(x, 0.8))


JOBS = [("dusklight", song_0), ("wick-and-wisp", song_1), ("last-lantern", song_2),
    ("menuTheme", menu_theme), ("partnersRingtone", partners_ringtone), ("daybreak", daybreak),
    ("evening-lull", evening_lull), ("gameOver", game_over), ("gameOverEnd", game_over_end),
    ("offsetSong", offset_song)]
