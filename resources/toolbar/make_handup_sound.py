#!/usr/bin/env python3
"""Makes the hand-up sound: a short two-note chime, synthesised here and encoded to MP3.

Needs the `lame` encoder (Debian package "lame"); rerun it after changing the sound:
    python3 resources/toolbar/make_handup_sound.py
The notes are sine tones with two soft overtones and an exponential fade, 0.45 s in all,
mono 44.1 kHz.
"""
import math
import os
import struct
import subprocess
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "res", "default", "effect", "handup.mp3")
RATE = 44100

# (start s, frequency Hz, length s): E6 then A6, a rising "ding-ding".
NOTES = [(0.0, 1318.5, 0.30), (0.12, 1760.0, 0.33)]
OVERTONES = [(1.0, 1.0), (2.0, 0.25), (3.0, 0.08)]  # (multiple, weight)
LENGTH_S = 0.45
PEAK = 0.5


def sample(t):
    value = 0.0
    for start, freq, length in NOTES:
        local = t - start
        if local < 0 or local > length:
            continue
        attack = min(1.0, local / 0.004)  # 4 ms attack, no click
        fade = math.exp(-local * 9.0) * min(1.0, (length - local) / 0.02)
        tone = sum(w * math.sin(2 * math.pi * freq * m * local) for m, w in OVERTONES)
        value += attack * fade * tone
    return value


def main():
    count = int(LENGTH_S * RATE)
    samples = [sample(i / RATE) for i in range(count)]
    scale = PEAK / max(abs(s) for s in samples)
    frames = b"".join(struct.pack("<h", int(round(s * scale * 32767))) for s in samples)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        wav = os.path.join(folder, "handup.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(frames)
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", "64", "--noreplaygain", wav, OUT],
                       check=True)


if __name__ == "__main__":
    main()
