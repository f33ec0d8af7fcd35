#!/usr/bin/env python3
"""Makes the device check's test sound (award_sonud.mp3): a short, bright chime of three
rising notes that is easy to recognise from any speaker, synthesised here and encoded to
MP3.

Needs the `lame` encoder (Debian package "lame"); rerun it after changing the sound:
    python3 resources/checkdevice/make_check_sound.py
"""
import math
import os
import struct
import subprocess
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "res", "default", "effect", "award_sonud.mp3")
RATE = 44100
PEAK = 0.5
LENGTH_S = 1.6
# (start s, frequency Hz, length s): G5, C6, E6.
NOTES = [(0.0, 784.0, 0.9), (0.18, 1046.5, 0.9), (0.36, 1318.5, 1.2)]


def sample(t):
    value = 0.0
    for start, freq, length in NOTES:
        local = t - start
        if local < 0 or local > length:
            continue
        attack = min(1.0, local / 0.005)
        fade = math.exp(-local * 3.0) * min(1.0, (length - local) / 0.05)
        value += attack * fade * (math.sin(2 * math.pi * freq * local)
                                  + 0.2 * math.sin(4 * math.pi * freq * local))
    return value


def main():
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    samples = [sample(i / RATE) for i in range(int(LENGTH_S * RATE))]
    scale = PEAK / max(abs(s) for s in samples)
    frames = b"".join(struct.pack("<h", int(round(s * scale * 32767))) for s in samples)
    with tempfile.TemporaryDirectory() as folder:
        wav = os.path.join(folder, "chime.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(frames)
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", "64", "--noreplaygain", wav, OUT],
                       check=True)


if __name__ == "__main__":
    main()
