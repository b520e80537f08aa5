"""Sound effects, synthesised here: menu blips, the count-in (and its chip
version for the pixel stages), hit and miss sounds, the loss sound, the rover stage's game-over jeers and the volume
tray clicks."""
import numpy as np

import audio
from audio import RATE, env_adsr, noise, t_axis


def tone(freq, secs, shape="sine", a=0.004, d=0.05, s=0.5, r=0.08, vib=0.0):
    t = t_axis(secs)
    f = freq * (1 + vib * np.sin(2 * np.pi * 5.5 * t))
    ph = 2 * np.pi * np.cumsum(f) / RATE
    if shape == "sine":
        w = np.sin(ph)
    elif shape == "tri":
        w = 2 / np.pi * np.arcsin(np.sin(ph))
    elif shape == "square":
        w = np.sign(np.sin(ph)) * 0.6 + 0.4 * np.sin(ph)
    else:  # soft saw from a few partials
        w = sum(np.sin(ph * k) / k for k in range(1, 7))
    return w * env_adsr(len(t), a, d, s, r)


def glide(f0, f1, secs, shape="sine", a=0.003, r=0.05):
    t = t_axis(secs)
    f = f0 * (f1 / f0) ** (t / secs)
    ph = 2 * np.pi * np.cumsum(f) / RATE
    w = np.sin(ph) if shape == "sine" else 2 / np.pi * np.arcsin(np.sin(ph))
    return w * env_adsr(len(t), a, 0.02, 0.8, r)


def place(total, *parts):
    """Mixes (start seconds, samples) parts into one buffer."""
    out = np.zeros(int(total * RATE))
    for start, x in parts:
        i = int(start * RATE)
        n = min(len(x), len(out) - i)
        out[i:i + n] += x[:n]
    return out


def save(out, rel, x, peak=0.8):
    audio.ogg(out, "assets/shared/sounds/" + rel, audio.normalize(x, peak))


def menu_sounds(out):
    save(out, "scrollMenu.ogg", place(0.12, (0, tone(1320, 0.06, "tri", d=0.02, s=0.3, r=0.03)),
                                     (0.03, 0.5 * tone(1760, 0.06, "tri", d=0.02, s=0.3, r=0.03))), 0.6)
    chime = [(0, tone(784, 0.5, "tri", s=0.3, r=0.3)), (0.06, tone(988, 0.5, "tri", s=0.3, r=0.3)),
             (0.12, tone(1175, 0.6, "tri", s=0.3, r=0.35)), (0.18, 0.7 * tone(1568, 0.7, "sine", s=0.3, r=0.4))]
    save(out, "confirmMenu.ogg", place(1.0, *chime), 0.75)
    save(out, "cancelMenu.ogg", place(0.3, (0, glide(700, 300, 0.22, "tri")), (0.05, 0.4 * glide(500, 220, 0.2))),
         0.65)


def count_in(out):
    # three warm wooden knocks rising in pitch, then a bright chord for "go"
    for i, (name, f) in enumerate((("intro3", 440), ("intro2", 554), ("intro1", 659))):
        body = place(0.35, (0, tone(f, 0.35, "tri", a=0.002, d=0.08, s=0.2, r=0.2)),
                     (0, 0.4 * tone(f * 2, 0.2, "sine", d=0.05, s=0.1)))
        click = noise(int(0.015 * RATE), 100 + i) * np.exp(-np.arange(int(0.015 * RATE)) / (0.002 * RATE))
        save(out, name + ".ogg", place(0.4, (0, body), (0, 0.5 * click)), 0.7)
    go = [(0, tone(f, 0.7, "saw", a=0.003, d=0.1, s=0.4, r=0.35)) for f in (523, 659, 784, 1047)]
    save(out, "introGo.ogg", place(0.8, *go), 0.75)


def pixel_count_in(out):
    # the same rising three and the chord, as square-wave blips
    for name, f in (("intro3", 440), ("intro2", 554), ("intro1", 659)):
        save(out, name + "-pixel.ogg", place(0.3, (0, tone(f, 0.2, "square", a=0.001, d=0.04, s=0.4, r=0.06))), 0.6)
    go = [(0.03 * k, tone(f, 0.5, "square", a=0.001, d=0.08, s=0.35, r=0.2)) for k, f in enumerate((523, 659, 784))]
    save(out, "introGo-pixel.ogg", place(0.7, *go), 0.65)


def play_sounds(out):
    n = int(0.05 * RATE)
    tick = tone(2000, 0.05, "sine", a=0.001, d=0.01, s=0.2, r=0.03) + 0.5 * noise(n, 3) * np.exp(
        -np.arange(n) / (0.004 * RATE))
    save(out, "hitsound.ogg", tick, 0.7)
    for i, f in enumerate((150, 135, 165)):
        thud = glide(f * 1.6, f, 0.25, "tri", r=0.12) + 0.3 * noise(int(0.25 * RATE), 20 + i) * np.exp(
            -np.arange(int(0.25 * RATE)) / (0.03 * RATE))
        save(out, "missnote%d.ogg" % (i + 1), thud, 0.55)
    # the loss: a sinking, wobbling tone under a soft crash of noise
    fall = glide(520, 90, 1.6, "tri", r=0.5) * (1 + 0.3 * np.sin(2 * np.pi * 7 * t_axis(1.6)))
    hiss = noise(int(1.0 * RATE), 9) * np.exp(-np.arange(int(1.0 * RATE)) / (0.25 * RATE))
    save(out, "brv_loss_sfx.ogg", place(1.8, (0, fall), (0, 0.25 * audio.bandpass_fft(hiss, 300, 4000))), 0.8)
    save(out, "Metronome_Tick.ogg", tone(1500, 0.04, "sine", a=0.001, d=0.01, s=0.2, r=0.02), 0.6)
    save(out, "dialogueClose.ogg", place(0.3, (0, glide(900, 1400, 0.12, "tri"))), 0.5)


# vowel formants (Hz) the jeers are sung on
VOWELS = {"a": (800, 1200), "o": (500, 900), "e": (450, 1900), "u": (350, 750)}


def syllable(f0, f1, secs, vowel, seed):
    """A voiced syllable: a buzz gliding from f0 to f1 through two formants,
    with a little breath on its onset."""
    t = t_axis(secs)
    f = f0 * (f1 / f0) ** (t / secs) * (1 + 0.015 * np.sin(2 * np.pi * 6 * t))
    ph = 2 * np.pi * np.cumsum(f) / RATE
    buzz = sum(np.sin(ph * k) / k for k in range(1, 16))
    lo, hi = VOWELS[vowel]
    voiced = audio.bandpass_fft(buzz, lo * 0.7, lo * 1.3) + 0.5 * audio.bandpass_fft(buzz, hi * 0.8, hi * 1.2)
    n = int(0.04 * RATE)
    breath = np.zeros(len(t))
    breath[:n] = 0.3 * audio.bandpass_fft(noise(n, seed), 1500, 5000)
    return (voiced + 0.015 * buzz + breath) * env_adsr(len(t), 0.02, 0.06, 0.7, secs * 0.35)


def rover_jeers(out):
    # the 25 taunts the rover stage plays after a death: one to three sung
    # syllables each, their pitch, length and vowels drawn from the line's number
    for n in range(1, 26):
        rng = np.random.RandomState(700 + n)
        count = 1 + n % 3
        base = rng.uniform(130, 240)
        parts, at = [], 0.0
        for k in range(count):
            secs = rng.uniform(0.18, 0.42)
            rise = rng.uniform(0.75, 1.35)
            vowel = "aoeu"[rng.randint(4)]
            parts.append((at, syllable(base, base * rise, secs, vowel, 900 + n * 4 + k)))
            at += secs + rng.uniform(0.03, 0.1)
            base *= rng.uniform(0.85, 1.15)
        save(out, "roverjeer/roverjeer-%d.ogg" % n, place(at + 0.15, *parts), 0.7)


def tray_sounds(out):
    def click(f, seed):
        n = int(0.04 * RATE)
        return tone(f, 0.04, "tri", a=0.001, d=0.01, s=0.3, r=0.02) + 0.3 * noise(n, seed) * np.exp(
            -np.arange(n) / (0.003 * RATE))
    save(out, "soundtray/Volup.ogg", click(1200, 1), 0.6)
    save(out, "soundtray/Voldown.ogg", click(800, 2), 0.6)
    save(out, "soundtray/VolMAX.ogg", place(0.3, (0, click(1200, 3)), (0.06, tone(1800, 0.2, "sine", s=0.3, r=0.12))),
         0.65)


JOBS = [("menu", menu_sounds), ("count-in", count_in), ("pixel-count-in", pixel_count_in), ("play", play_sounds),
        ("jeers", rover_jeers), ("tray", tray_sounds)]
