#!/usr/bin/env python3
"""Generates the game's music under content/music/ as 16-bit mono WAV loops.

  menu_theme.wav   the menus' theme: a slow, warm tune over pads (96 beats a minute)
  level_a.wav      the arena levels' loops, one a level in turn (level 1 plays a,
  level_b.wav      level 2 b, level 3 c, level 4 a again ...): driving bass, drums
  level_c.wav      and a lead, each in its own key and tempo

Every part is written from seeded note patterns with plain synthesis (sines,
saw-like partials, noise drums), so the files come out the same on every run.
Each clip is a whole number of bars; what rings past its end is folded back
onto its start, so the loop repeats without a seam.

Usage: tools/gen_music.py [--check]   (--check: fail if a committed file differs)
"""
import io
import math
import random
import struct
import sys
import wave
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from gen_models import write_outputs  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "music"
RATE = 22050

NOTE = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}


def hz(name, octave):
    return 440.0 * 2 ** ((NOTE[name] + 12 * (octave + 1) - 69) / 12)


def chord_notes(root, octave, minor):
    third = 3 if minor else 4
    base = NOTE[root] + 12 * (octave + 1)
    return [440.0 * 2 ** ((base + k - 69) / 12) for k in (0, third, 7)]


class Track:
    """A loop of `beats` beats at `bpm`; voices are added into it, wrapping at the end."""

    def __init__(self, bpm, beats):
        self.beat = 60.0 / bpm
        self.n = int(round(RATE * self.beat * beats))
        self.buf = [0.0] * self.n

    def add(self, start_beat, samples):
        at = int(round(start_beat * self.beat * RATE))
        for i, s in enumerate(samples):
            self.buf[(at + i) % self.n] += s

    def wav(self, gain):
        peak = max(1e-9, max(abs(s) for s in self.buf))
        scale = gain / peak
        out = io.BytesIO()
        with wave.open(out, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s * scale)) * 32767)) for s in self.buf))
        return out.getvalue()


def adsr(i, n, attack, release):
    a = min(1.0, i / max(1, attack * RATE))
    r = min(1.0, (n - i) / max(1, release * RATE))
    return a * r


def voice(freq, seconds, volume, partials=((1, 1.0),), attack=0.01, release=0.08, decay=0.0, vibrato=0.0):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq * (1 + vibrato * math.sin(2 * math.pi * 5.2 * t))
        phase += 2 * math.pi * f / RATE
        s = sum(a * math.sin(k * phase) for k, a in partials)
        env = adsr(i, n, attack, release) * (math.exp(-t * decay) if decay else 1.0)
        out.append(volume * s * env)
    return out


SAW = tuple((k, 1.0 / k) for k in range(1, 7))
WARM = ((1, 1.0), (2, 0.35), (3, 0.12))
PAD = ((1, 1.0), (2, 0.2), (3, 0.1), (4, 0.05))


def kick(volume):
    n = int(0.22 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * (45 + 110 * math.exp(-t * 30)) / RATE
        out.append(volume * math.sin(phase) * math.exp(-t * 14))
    return out


def noise_hit(volume, seconds, decay, seed, bright=0.6):
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out, low = [], 0.0
    for i in range(n):
        x = rnd.uniform(-1, 1)
        low += 0.3 * (x - low)
        s = bright * (x - low) + (1 - bright) * low
        out.append(volume * s * math.exp(-i / RATE * decay))
    return out


def menu_theme():
    """Four bars of two chords each, pads, a soft bass and a tune, twice through with a variation."""
    t = Track(bpm=96, beats=32)
    progression = [("A", True), ("F", False), ("C", False), ("G", False), ("A", True), ("F", False), ("D", True), ("E", False)]
    for bar, (root, minor) in enumerate(progression):
        for f in chord_notes(root, 3, minor):
            t.add(bar * 4, voice(f, t.beat * 4.2, 0.16, PAD, attack=0.4, release=0.9, vibrato=0.002))
        bass = hz(root, 2)
        t.add(bar * 4, voice(bass, t.beat * 1.8, 0.32, WARM, attack=0.02, release=0.3))
        t.add(bar * 4 + 2, voice(bass * 1.5, t.beat * 1.8, 0.24, WARM, attack=0.02, release=0.3))
    tune = [("E", 5, 0, 1.5), ("C", 5, 1.5, 0.5), ("D", 5, 2, 2), ("C", 5, 4, 1), ("A", 4, 5, 1), ("C", 5, 6, 2),
            ("G", 4, 8, 1.5), ("E", 4, 9.5, 0.5), ("G", 4, 10, 2), ("B", 4, 12, 1), ("D", 5, 13, 1), ("B", 4, 14, 2),
            ("E", 5, 16, 1.5), ("C", 5, 17.5, 0.5), ("D", 5, 18, 2), ("A", 5, 20, 1), ("F", 5, 21, 1), ("D", 5, 22, 2),
            ("F", 5, 24, 1.5), ("E", 5, 25.5, 0.5), ("D", 5, 26, 2), ("E", 5, 28, 2.5), ("G#", 4, 30.5, 1.5)]
    for name, octave, at, length in tune:
        t.add(at, voice(hz(name, octave), t.beat * length, 0.2, WARM, attack=0.03, release=0.25, vibrato=0.004))
    for beat in range(32):
        if beat % 2 == 1:
            t.add(beat, noise_hit(0.035, 0.08, 60, 900 + beat, bright=0.9))
    return t.wav(0.8)


def level_loop(key, minor, bpm, seed, riff):
    """A driving loop: kick and snare, hats, a bass riff over four chords, a lead line."""
    rnd = random.Random(seed)
    bars = 4
    t = Track(bpm=bpm, beats=4 * bars)
    base = NOTE[key]
    steps = [0, 5, 7, 3] if minor else [0, 5, 7, 9]
    scale = [0, 2, 3, 5, 7, 8, 10] if minor else [0, 2, 4, 5, 7, 9, 11]

    def tone(semi, octave):
        return 440.0 * 2 ** ((base + semi + 12 * (octave + 1) - 69) / 12)

    for bar in range(bars):
        root = steps[bar]
        for k, off in enumerate(riff):  # eighths of the bass riff
            if off is None:
                continue
            t.add(bar * 4 + k * 0.5, voice(tone(root + off, 2), t.beat * 0.45, 0.3, SAW, attack=0.005, release=0.05,
                                           decay=3.0))
        third = 3 if minor ^ (root in (5, 7) and minor) else 4
        for semi in (0, third, 7):
            t.add(bar * 4, voice(tone(root + semi, 4), t.beat * 4, 0.06, PAD, attack=0.2, release=0.4))
        for beat in range(4):
            at = bar * 4 + beat
            if beat in (0, 2) or (beat == 3 and bar == bars - 1):
                t.add(at, kick(0.55))
            if beat in (1, 3):
                t.add(at, noise_hit(0.22, 0.16, 22, seed + at, bright=0.5))
            for half in (0, 0.5):
                t.add(at + half, noise_hit(0.05 if half else 0.07, 0.05, 80, seed * 7 + int(2 * (at + half)), bright=1.0))
    at = 0.0
    while at < 4 * bars:
        length = rnd.choice([0.5, 0.5, 1.0, 1.5])
        if rnd.random() < 0.8:
            degree = rnd.choice([0, 2, 4, 4, 6, 7, 9])
            semi = scale[degree % 7] + 12 * (degree // 7)
            t.add(at, voice(tone(semi, 5), t.beat * length * 0.9, 0.13, WARM, attack=0.01, release=0.08,
                            vibrato=0.003))
        at += length
    return t.wav(0.85)


def main():
    files = {
        "menu_theme.wav": menu_theme(),
        "level_a.wav": level_loop("E", True, 128, 11, [0, 0, 12, 0, 7, 0, 10, 7]),
        "level_b.wav": level_loop("G", False, 120, 23, [0, None, 0, 7, 0, None, 5, 7]),
        "level_c.wav": level_loop("D", True, 136, 37, [0, 12, 0, 10, 0, 7, 5, 3]),
    }
    return write_outputs([(OUT / name, data) for name, data in files.items()], "tools/gen_music.py")


if __name__ == "__main__":
    sys.exit(main())
