#!/usr/bin/env python3
"""Writes the game's small UI sounds into this folder as 16-bit mono WAV files.

The clips are synthesized (sine tones with short fades, a noise tick), so they
can be regenerated exactly:  python3 content/sounds/make_sounds.py
"""
import math
import os
import random
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))


def envelope(i, n, attack=0.005, release=0.04):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (n - i) / RATE / release) if release > 0 else 1.0
    return a * r


def tone(freqs, seconds, volume=0.5, release=0.04):
    """Notes played one after another: freqs is a list of (hz, share of the time)."""
    out = []
    for hz, share in freqs:
        n = int(RATE * seconds * share)
        for i in range(n):
            s = math.sin(2 * math.pi * hz * i / RATE) + 0.25 * math.sin(4 * math.pi * hz * i / RATE)
            out.append(volume * s / 1.25 * envelope(i, n, release=release))
    return out


def click():
    rnd = random.Random(7)
    n = int(RATE * 0.03)
    return [0.6 * (rnd.uniform(-1, 1) * 0.5 + math.sin(2 * math.pi * 1800 * i / RATE)) * math.exp(-i / (RATE * 0.004))
            for i in range(n)]


def write(name, samples):
    path = os.path.join(HERE, name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))
    print(path, len(samples) / RATE, "s")


def main():
    write("click.wav", click())
    write("beep.wav", tone([(880, 1.0)], 0.12))
    write("coin.wav", tone([(988, 0.35), (1319, 0.65)], 0.25))
    write("success.wav", tone([(523, 0.25), (659, 0.25), (784, 0.5)], 0.6, release=0.15))
    write("fail.wav", tone([(392, 0.4), (262, 0.6)], 0.6, release=0.15))


if __name__ == "__main__":
    main()
