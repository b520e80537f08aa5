"""Audio helpers: a small standard MIDI file writer, rendering with
fluidsynth and the freely licensed FluidR3 GM soundfont, and Ogg Vorbis
encoding with oggenc at a fixed stream serial.
"""
import os
import struct
import subprocess
import tempfile
import wave
import zlib

import numpy as np

RATE = 44100
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
TPB = 480  # MIDI ticks per beat


# ---------------------------------------------------------------- MIDI


def _vlq(n):
    out = bytearray([n & 0x7F])
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)


class Midi:
    """Events in beats; tempo changes at beats. Channel 9 is the drum kit."""

    def __init__(self, bpm):
        self.tempos = [(0.0, float(bpm))]
        self.events = []  # (beat, order, bytes)

    def tempo(self, beat, bpm):
        self.tempos.append((float(beat), float(bpm)))

    def program(self, ch, prog, beat=0.0):
        self.events.append((beat, 0, bytes([0xC0 | ch, prog])))

    def cc(self, ch, num, val, beat=0.0):
        self.events.append((beat, 1, bytes([0xB0 | ch, num, int(max(0, min(127, val)))])))

    def bend(self, ch, semis, beat, rng=2.0):
        v = int(max(0, min(16383, 8192 + semis / rng * 8192)))
        self.events.append((beat, 2, bytes([0xE0 | ch, v & 0x7F, v >> 7])))

    def note(self, ch, pitch, beat, dur, vel=100):
        pitch = int(pitch)
        self.events.append((beat, 3, bytes([0x90 | ch, pitch, int(max(1, min(127, vel)))])))
        self.events.append((beat + max(dur, 0.02), -1, bytes([0x80 | ch, pitch, 0])))

    def bytes(self):
        track = bytearray()
        evs = [(b, o, e) for b, o, e in self.events]
        for b, bpm in self.tempos:
            us = int(round(60000000 / bpm))
            evs.append((b, -2, b"\xff\x51\x03" + struct.pack(">I", us)[1:]))
        evs.sort(key=lambda e: (round(e[0] * TPB), e[1]))
        last = 0
        for b, _, e in evs:
            t = int(round(b * TPB))
            track += _vlq(t - last) + e
            last = t
        track += _vlq(TPB) + b"\xff\x2f\x00"
        return b"MThd" + struct.pack(">IHHH", 6, 0, 1, TPB) + b"MTrk" + struct.pack(">I", len(track)) + track


class TempoMap:
    """Beats to seconds through a list of (beat, bpm) changes."""

    def __init__(self, tempos):
        self.tempos = sorted(tempos)

    def seconds(self, beat):
        t = 0.0
        for i, (b, bpm) in enumerate(self.tempos):
            nb = self.tempos[i + 1][0] if i + 1 < len(self.tempos) else None
            if nb is None or beat <= nb:
                return t + (beat - b) * 60.0 / bpm
            t += (nb - b) * 60.0 / bpm
        return t

    def ms(self, beat):
        return self.seconds(beat) * 1000.0


def render(midi, seconds, gain=0.5, reverb=True):
    """Stereo float32 samples of a Midi, exactly `seconds` long."""
    with tempfile.TemporaryDirectory(prefix="gt-fs-") as tmp:
        mid = os.path.join(tmp, "in.mid")
        raw = os.path.join(tmp, "out.raw")
        with open(mid, "wb") as f:
            f.write(midi.bytes())
        cmd = ["fluidsynth", "-ni", "-q", "-g", str(gain), "-r", str(RATE), "-T", "raw", "-O", "float",
               "-E", "little", "-R", "1" if reverb else "0", "-C", "0", "-o", "synth.cpu-cores=1",
               "-o", "synth.polyphony=128", "-F", raw, SOUNDFONT, mid]
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        data = np.fromfile(raw, dtype="<f4").reshape(-1, 2)
    n = int(round(seconds * RATE))
    if len(data) < n:
        data = np.concatenate([data, np.zeros((n - len(data), 2), np.float32)])
    return data[:n].copy()


# ---------------------------------------------------------------- output


def to_int16(x):
    return (np.clip(x, -1.0, 1.0) * 32767.0).round().astype("<i2")


def normalize(x, peak=0.89):
    m = float(np.max(np.abs(x))) if len(x) else 0.0
    return x * (peak / m) if m > 1e-9 else x


def serial_of(rel):
    return zlib.crc32(rel.encode("utf-8")) & 0x7FFFFFFF


def ogg(out, rel, samples, quality=4):
    """Encodes mono or stereo float samples as Ogg Vorbis at out/rel."""
    if samples.ndim == 1:
        samples = np.stack([samples, samples], axis=1)
    path = out.path(rel)
    with tempfile.TemporaryDirectory(prefix="gt-ogg-") as tmp:
        wav = os.path.join(tmp, "in.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(to_int16(samples).tobytes())
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", str(serial_of(rel)), "-o", path, wav], check=True)


# ---------------------------------------------------------------- synthesis


def t_axis(seconds):
    return np.arange(int(round(seconds * RATE))) / RATE


def env_adsr(n, a=0.005, d=0.05, s=0.6, r=0.1):
    """An envelope of n samples: attack, decay to sustain, release at the end."""
    t = np.arange(n) / RATE
    total = n / RATE
    e = np.where(t < a, t / max(a, 1e-6), 1.0)
    e = np.where((t >= a) & (t < a + d), 1.0 - (1.0 - s) * (t - a) / max(d, 1e-6), e)
    e = np.where(t >= a + d, s, e)
    rel = np.clip((total - t) / max(r, 1e-6), 0.0, 1.0)
    return e * rel


def noise(n, seed):
    return np.random.RandomState(seed).uniform(-1, 1, n).astype(np.float64)


def lowpass(x, cutoff):
    """One-pole low-pass filter."""
    a = np.exp(-2 * np.pi * cutoff / RATE)
    y = np.zeros_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc = (1 - a) * x[i] + a * acc
        y[i] = acc
    return y


def bandpass_fft(x, lo, hi):
    spec = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1.0 / RATE)
    spec[(f < lo) | (f > hi)] = 0
    return np.fft.irfft(spec, len(x))
