#!/usr/bin/env python3
"""Writes the game's sounds into content/sounds/ as 16-bit mono WAV files.

The clips are synthesized (sine tones with short fades, noise with seeded
generators), so they can be regenerated exactly:  python3 tools/make_sounds.py

The loops (engine, rain, wind) repeat without a seam: every tone in them makes
a whole number of cycles in the clip, and their noise is filtered round the end.
The engine loop is an idling engine; the game plays it faster for higher revs.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds"))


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


def lowpass_loop(samples, alpha):
    """One-pole low-pass run twice round the loop, so the end flows into the start."""
    y = 0.0
    out = list(samples)
    for _ in range(2):
        for i, x in enumerate(samples):
            y += alpha * (x - y)
            out[i] = y
    return out


def noise(n, seed):
    rnd = random.Random(seed)
    return [rnd.uniform(-1, 1) for _ in range(n)]


def normalise(samples, peak):
    m = max(abs(s) for s in samples) or 1.0
    return [s * peak / m for s in samples]


def engine_loop():
    """An engine at idle: 50 firings a second with their harmonics, a lopsided
    beat at half the firing rate and a little rumble. One second, 50 whole cycles."""
    n = RATE
    f0 = 50
    harmonics = [(1, 1.0), (2, 0.55), (3, 0.4), (4, 0.22), (6, 0.12), (8, 0.06)]
    rumble = lowpass_loop(noise(n, 11), 0.08)
    out = []
    for i in range(n):
        t = i / RATE
        s = sum(a * math.sin(2 * math.pi * f0 * k * t + k * 0.7) for k, a in harmonics)
        s *= 0.8 + 0.2 * math.sin(2 * math.pi * (f0 / 2) * t)
        out.append(s + 1.5 * rumble[i])
    return normalise(out, 0.7)


def skid():
    """Tyres sliding: a wavering squeal over hiss, 0.45 s."""
    n = int(RATE * 0.45)
    hiss = lowpass_loop(noise(n, 21), 0.5)
    out = []
    for i in range(n):
        t = i / RATE
        hz = 1150 + 90 * math.sin(2 * math.pi * 7 * t)
        squeal = math.sin(2 * math.pi * hz * t) + 0.4 * math.sin(4 * math.pi * hz * t)
        out.append((0.45 * squeal + 0.6 * hiss[i]) * envelope(i, n, attack=0.03, release=0.12))
    return normalise(out, 0.6)


def splash():
    """Entering water: a burst of low noise that dies away, 0.7 s."""
    n = int(RATE * 0.7)
    body = lowpass_loop(noise(n, 31), 0.12)
    spray = noise(n, 32)
    out = [(body[i] * 3 + 0.25 * spray[i]) * math.exp(-i / (RATE * 0.18)) * envelope(i, n, attack=0.004, release=0.1)
           for i in range(n)]
    return normalise(out, 0.8)


def thud():
    """A hard knock: a falling low tone and a short crack, 0.3 s."""
    n = int(RATE * 0.3)
    crack = noise(n, 41)
    out = []
    phase = 0.0
    for i in range(n):
        hz = 45 + 70 * math.exp(-i / (RATE * 0.04))
        phase += 2 * math.pi * hz / RATE
        out.append(math.sin(phase) * math.exp(-i / (RATE * 0.09)) + 0.5 * crack[i] * math.exp(-i / (RATE * 0.01)))
    return normalise(out, 0.9)


def rain_loop():
    """Steady rain, two seconds: soft hiss with a scatter of drops."""
    n = 2 * RATE
    hiss = lowpass_loop(noise(n, 51), 0.35)
    rnd = random.Random(52)
    out = [0.5 * h for h in hiss]
    for _ in range(160):
        at = rnd.randrange(n)
        hz = rnd.uniform(2500, 5000)
        amp = rnd.uniform(0.1, 0.35)
        for k in range(int(RATE * 0.012)):
            out[(at + k) % n] += amp * math.sin(2 * math.pi * hz * k / RATE) * math.exp(-k / (RATE * 0.003))
    return normalise(out, 0.5)


def wind_loop():
    """Wind, three seconds: low noise swelling and easing once a loop."""
    n = 3 * RATE
    gust = lowpass_loop(noise(n, 61), 0.02)
    out = [gust[i] * (0.6 + 0.4 * math.sin(2 * math.pi * i / n)) for i in range(n)]
    return normalise(out, 0.5)


def write(name, samples):
    path = os.path.join(OUT, name)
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
    write("checkpoint.wav", tone([(1047, 0.3), (1568, 0.7)], 0.3, volume=0.55))
    write("finish.wav", tone([(523, 0.16), (659, 0.16), (784, 0.16), (1047, 0.52)], 1.0, volume=0.6, release=0.3))
    write("countdown.wav", tone([(1000, 1.0)], 0.1, volume=0.55, release=0.02))
    write("engine.wav", engine_loop())
    write("skid.wav", skid())
    write("splash.wav", splash())
    write("thud.wav", thud())
    write("rain.wav", rain_loop())
    write("wind.wav", wind_loop())


if __name__ == "__main__":
    main()
