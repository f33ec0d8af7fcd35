#!/usr/bin/env python3
"""Makes the class's three background-music pieces, synthesised here and encoded to MP3:
    music/morning_walk.mp3    a bright stroll in C major
    music/quiet_garden.mp3    slow, soft notes in A minor
    music/counting_song.mp3   a bouncing tune, one note per beat
Each is about six seconds, mono 22.05 kHz at 48 kbit/s, so the three stay near 120 KB.

Needs the `lame` encoder (Debian package "lame"); rerun it after changing a piece:
    python3 resources/classmaterial/make_music.py
Notes are sine tones with two soft overtones, a short attack and an exponential fade; a
soft bass note sounds under each bar.
"""
import math
import os
import struct
import subprocess
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "music")
RATE = 22050
PEAK = 0.6
OVERTONES = [(1.0, 1.0), (2.0, 0.3), (3.0, 0.1)]  # (multiple, weight)

NOTES = {"A2": 110.0, "C3": 130.81, "D3": 146.83, "E3": 164.81, "F3": 174.61, "G3": 196.0,
         "A3": 220.0, "B3": 246.94, "C4": 261.63, "D4": 293.66, "E4": 329.63, "F4": 349.23,
         "G4": 392.0, "A4": 440.0, "B4": 493.88, "C5": 523.25, "D5": 587.33, "E5": 659.25}

# name: (beats per minute, decay per s, melody [(note, beats)], bass [(note, beats)])
PIECES = {
    "morning_walk.mp3": (132, 3.0,
                         [("C4", 1), ("E4", 1), ("G4", 1), ("E4", 1), ("F4", 1), ("A4", 1),
                          ("G4", 2), ("E4", 1), ("D4", 1), ("C4", 1), ("D4", 1), ("C4", 1)],
                         [("C3", 4), ("F3", 4), ("C3", 4), ("G3", 1)]),
    "quiet_garden.mp3": (80, 1.6,
                         [("A3", 1), ("C4", 1), ("E4", 2), ("D4", 1), ("C4", 1), ("B3", 1.5),
                          ("A3", 0.5)],
                         [("A2", 4), ("E3", 4)]),
    "counting_song.mp3": (150, 4.5,
                          [("C4", 1), ("D4", 1), ("E4", 1), ("F4", 1), ("G4", 1), ("A4", 1),
                           ("B4", 1), ("C5", 1), ("G4", 1), ("E4", 1), ("C4", 2), ("G4", 1),
                           ("C5", 1)],
                          [("C3", 4), ("F3", 2), ("G3", 2), ("C3", 4), ("G3", 2)]),
}


def schedule(bpm, notes, gain):
    beat = 60.0 / bpm
    out, t = [], 0.0
    for name, beats in notes:
        out.append((t, NOTES[name], beats * beat, gain))
        t += beats * beat
    return out, t


def tone(local, freq, length, gain, decay):
    if local < 0 or local > length:
        return 0.0
    attack = min(1.0, local / 0.008)
    fade = math.exp(-local * decay) * min(1.0, (length - local) / 0.04)
    return gain * attack * fade * sum(w * math.sin(2 * math.pi * freq * m * local)
                                      for m, w in OVERTONES)


def make(name, bpm, decay, melody, bass, folder):
    tune, length = schedule(bpm, melody, 1.0)
    under, _ = schedule(bpm, bass, 0.35)
    events = tune + under
    count = int((length + 0.3) * RATE)
    samples = []
    for i in range(count):
        t = i / RATE
        samples.append(sum(tone(t - start, f, l, g, decay) for start, f, l, g in events
                           if start <= t <= start + l))
    scale = PEAK / max(abs(s) for s in samples)
    frames = b"".join(struct.pack("<h", int(round(s * scale * 32767))) for s in samples)
    wav = os.path.join(folder, name + ".wav")
    with wave.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    subprocess.run(["lame", "--quiet", "-m", "m", "-b", "48", "--noreplaygain", wav,
                    os.path.join(OUT, name)], check=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for name, (bpm, decay, melody, bass) in PIECES.items():
            make(name, bpm, decay, melody, bass, work)


if __name__ == "__main__":
    main()
