#!/usr/bin/env python3
"""Synthesises the game's sound clips into content/audio/ (16-bit mono WAV, 22050 Hz).

Run again after changing a sound: python3 scripts/make_sounds.py [OUT_DIR]
The same seed makes the same files, so the shipped clips only change when this script does.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
rng = random.Random(1873)


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def add(dst, src, at_seconds, gain=1.0, wrap=False):
    start = int(at_seconds * RATE)
    for i, v in enumerate(src):
        j = start + i
        if wrap:
            j %= len(dst)
        elif j >= len(dst):
            break
        dst[j] += v * gain


def envelope(n, attack, decay):
    """Rises over `attack` seconds, then falls exponentially with time constant `decay`."""
    a = max(1, int(attack * RATE))
    return [i / a if i < a else math.exp(-(i - a) / (decay * RATE)) for i in range(n)]


def tone(freq, seconds, attack=0.005, decay=0.2, shape="sine", slide=0.0):
    n = int(seconds * RATE)
    env = envelope(n, attack, decay)
    out, phase = [], 0.0
    for i in range(n):
        f = freq * (1 + slide * i / n)
        phase += 2 * math.pi * f / RATE
        if shape == "square":
            v = 0.5 if math.sin(phase) >= 0 else -0.5
        elif shape == "triangle":
            v = 2 / math.pi * math.asin(math.sin(phase))
        else:
            v = math.sin(phase)
        out.append(v * env[i])
    return out


def noise(seconds, decay, lowpass=1.0):
    """White noise through a one-pole low-pass (`lowpass` 1 lets everything through)."""
    n = int(seconds * RATE)
    env = envelope(n, 0.001, decay)
    out, y = [], 0.0
    for i in range(n):
        y += lowpass * (rng.uniform(-1, 1) - y)
        out.append(y * env[i])
    return out


def pluck(freq, seconds, damping=0.996):
    """A plucked string (Karplus-Strong): the guitar of the menu theme."""
    period = max(2, int(RATE / freq))
    buf = [rng.uniform(-1, 1) for _ in range(period)]
    out = []
    for i in range(int(seconds * RATE)):
        v = buf[i % period]
        nxt = buf[(i + 1) % period]
        buf[i % period] = damping * 0.5 * (v + nxt)
        out.append(v)
    return out


def normalise(samples, peak):
    top = max(1e-9, max(abs(v) for v in samples))
    return [v * peak / top for v in samples]


def note(name):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]] + (1 if "#" in name else 0) + 12 * (int(name[-1]) - 4)
    return 440.0 * 2 ** (semis / 12)


def menu_theme():
    """Eight seconds that loop: a picked guitar over a walking bass, Am - C - G - Am."""
    out = silence(8.0)
    chords = [("A2", ["A3", "C4", "E4"]), ("C3", ["G3", "C4", "E4"]),
              ("G2", ["G3", "B3", "D4"]), ("A2", ["A3", "C4", "E4"])]
    beat = 0.5  # 120 beats a minute, four to a chord
    for c, (bass, triad) in enumerate(chords):
        t0 = c * 4 * beat
        add(out, tone(note(bass), 1.2, 0.01, 0.35, "triangle"), t0, 0.5, wrap=True)
        add(out, tone(note(bass) * 1.5, 0.8, 0.01, 0.25, "triangle"), t0 + 2 * beat, 0.35,
            wrap=True)
        for k, step in enumerate([0, 1, 2, 1, 0, 2, 1, 2]):
            add(out, pluck(note(triad[step]), 0.9), t0 + k * beat / 2, 0.28, wrap=True)
    return normalise(out, 0.6)


def button_click():
    out = tone(1800, 0.04, 0.001, 0.008, "square")
    add(out, noise(0.02, 0.004, 0.6), 0, 0.4)
    return normalise(out, 0.7)


def checkpoint():
    out = silence(0.45)
    add(out, tone(note("E5"), 0.3, 0.003, 0.08), 0)
    add(out, tone(note("B5"), 0.35, 0.003, 0.1), 0.09)
    return normalise(out, 0.7)


def jingle(notes, step, tail, shape):
    out = silence(step * len(notes) + tail)
    for k, n in enumerate(notes):
        last = k == len(notes) - 1
        add(out, tone(note(n), tail if last else step * 2, 0.005, 0.3 if last else 0.12, shape),
            k * step, 0.6)
    return normalise(out, 0.75)


def level_clear():
    return jingle(["C5", "E5", "G5", "C6"], 0.12, 0.9, "triangle")


def level_fail():
    return jingle(["G4", "F#4", "F4", "E4"], 0.22, 1.0, "square")


def gunshot():
    out = noise(0.6, 0.07, 0.5)
    add(out, tone(70, 0.3, 0.001, 0.06, "sine", -0.5), 0, 0.9)
    return normalise(out, 0.9)


def hoof_beats():
    """One stride of a canter, four footfalls in 0.6 s: loops while the horse runs."""
    out = silence(0.6)
    for at, gain in [(0.0, 1.0), (0.12, 0.7), (0.2, 0.85), (0.3, 0.6)]:
        add(out, noise(0.08, 0.015, 0.25), at, gain)
        add(out, tone(110, 0.06, 0.001, 0.015), at, gain * 0.6)
    return normalise(out, 0.7)


def whinny(seconds, base, wobble, drop, breath):
    """A horse's voice: a buzzy tone with a fast vibrato, falling in pitch, over breath."""
    n = int(seconds * RATE)
    env = envelope(n, 0.04, seconds / 3)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = base * (1 - drop * t / seconds) * (1 + 0.06 * math.sin(2 * math.pi * wobble * t))
        phase += 2 * math.pi * f / RATE
        v = math.sin(phase) + 0.5 * math.sin(2 * phase) + 0.3 * math.sin(3 * phase)
        out.append(v * env[i])
    add(out, noise(seconds, seconds / 2, 0.3), 0, breath)
    return normalise(out, 0.75)


def horse_snort():
    out = noise(0.5, 0.12, 0.35)
    add(out, noise(0.3, 0.08, 0.2), 0.18, 0.8)
    return normalise(out, 0.7)


def horse_hurt():
    return whinny(0.6, 620, 11, 0.45, 0.3)


def horse_fall():
    out = whinny(1.0, 480, 8, 0.6, 0.2)
    add(out, noise(0.5, 0.12, 0.15), 0.55, 1.2)
    add(out, tone(60, 0.4, 0.002, 0.1), 0.55, 1.0)
    return normalise(out, 0.8)


CLIPS = {
    "menu_theme": menu_theme,
    "button_click": button_click,
    "checkpoint": checkpoint,
    "level_clear": level_clear,
    "level_fail": level_fail,
    "gunshot": gunshot,
    "hoof_beats": hoof_beats,
    "horse_snort": horse_snort,
    "horse_hurt": horse_hurt,
    "horse_fall": horse_fall,
}


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(
            struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767)) for v in samples))


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "content", "audio")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in CLIPS.items():
        write(os.path.join(out_dir, name + ".wav"), make())


if __name__ == "__main__":
    main()
