#!/usr/bin/env python3
"""Makes the answer-sheet result sounds: a bright rising arpeggio for a right answer
(result_success.mp3) and a soft falling pair of notes for a wrong one (result_fault.mp3),
synthesised here and encoded to MP3.

Needs the `lame` encoder (Debian package "lame"); rerun it after changing a sound:
    python3 resources/answersheet/make_result_sounds.py
Notes are sine tones with two soft overtones and an exponential fade, mono 44.1 kHz.
"""
import math
import os
import struct
import subprocess
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "res", "default", "effect")
RATE = 44100
PEAK = 0.5
OVERTONES = [(1.0, 1.0), (2.0, 0.25), (3.0, 0.08)]  # (multiple, weight)

# name: (length s, decay per s, [(start s, frequency Hz, length s)])
SOUNDS = {
    # C6 E6 G6 C7: "ta-da".
    "result_success.mp3": (0.9, 5.0, [(0.0, 1046.5, 0.35), (0.09, 1318.5, 0.35),
                                      (0.18, 1568.0, 0.4), (0.27, 2093.0, 0.6)]),
    # E5 then C5, lower and slower: "oh-oh".
    "result_fault.mp3": (0.8, 4.0, [(0.0, 659.3, 0.35), (0.28, 523.3, 0.5)]),
}


def sample(t, decay, notes):
    value = 0.0
    for start, freq, length in notes:
        local = t - start
        if local < 0 or local > length:
            continue
        attack = min(1.0, local / 0.005)  # 5 ms attack, no click
        fade = math.exp(-local * decay) * min(1.0, (length - local) / 0.03)
        tone = sum(w * math.sin(2 * math.pi * freq * m * local) for m, w in OVERTONES)
        value += attack * fade * tone
    return value


def make(name, length_s, decay, notes, folder):
    count = int(length_s * RATE)
    samples = [sample(i / RATE, decay, notes) for i in range(count)]
    scale = PEAK / max(abs(s) for s in samples)
    frames = b"".join(struct.pack("<h", int(round(s * scale * 32767))) for s in samples)
    wav = os.path.join(folder, name + ".wav")
    with wave.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    subprocess.run(["lame", "--quiet", "-m", "m", "-b", "64", "--noreplaygain", wav,
                    os.path.join(OUT, name)], check=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        for name, (length_s, decay, notes) in SOUNDS.items():
            make(name, length_s, decay, notes, folder)


if __name__ == "__main__":
    main()
